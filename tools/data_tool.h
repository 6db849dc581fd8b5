#pragma once
// velstrom-data: converts data files to and from CSV and checks them. The whole program is
// this function, so that tests run it as the command line does.

#include <iosfwd>
#include <string>
#include <vector>

namespace velstrom::datatool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRefused = 1; // refused data, a file that cannot be read or written
inline constexpr int kExitUsage = 2;

struct ToolStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// arguments: the command line without the program's name.
int runDataTool(const std::vector<std::string>& arguments, ToolStreams streams);

} // namespace velstrom::datatool
