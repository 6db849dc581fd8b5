#pragma once

namespace velstrom {

// The program: loads the table, runs the main window until it is closed, saves the table.
// Returns the exit status: 0, or 1 when there is no desktop to show the window on.
int runProgram();

} // namespace velstrom
