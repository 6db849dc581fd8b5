#pragma once
// Process ids for the tests of what a killed save leaves behind: the id of a process that has
// run and ended, and this one's.

#include <string>

namespace velstrom::testing {

// A process started and waited for; "" when none could be started.
std::string endedProcessId();
std::string thisProcessId();

} // namespace velstrom::testing
