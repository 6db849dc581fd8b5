#pragma once

namespace velstrom {

// The program: loads the table, runs the main window until it is closed, saves the table.
void runProgram();

} // namespace velstrom
