#pragma once
// Whether the print spooler took the job that was just handed to it.

#include <string>

namespace velstrom {

// Empty when the last request to the spooler on this thread succeeded; otherwise the
// spooler's reason, in UTF-8.
std::string spoolerRefusal();

} // namespace velstrom
