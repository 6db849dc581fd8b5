#pragma once
// Which command line startProcess takes, on every platform.

#include <cstddef>
#include <string_view>

namespace velstrom {

inline constexpr std::size_t kLongestCommandLine = 256;

// The command line up to its first NUL; empty (nothing is started) when that is longer than
// kLongestCommandLine bytes.
inline std::string_view commandLineToStart(std::string_view commandLine) {
    commandLine = commandLine.substr(0, commandLine.find('\0'));
    return commandLine.size() > kLongestCommandLine ? std::string_view() : commandLine;
}

} // namespace velstrom
