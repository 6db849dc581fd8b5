#pragma once
// The system's own text for a Win32 error code, to put after a colon in a message.

#include <string>

namespace velstrom {

std::string win32ErrorText(unsigned long code);

} // namespace velstrom
