#pragma once
// Runs velstrom-data for a test: in this process through the same entry point as main(), or
// as the built program in a shell, for what only a real process shows (exit status, standard
// streams).

#include <string>
#include <vector>

namespace velstrom::testing {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

ToolRun runTool(const std::vector<std::string>& arguments, const std::string& input = "");

// The exit status of the built program run by the system's shell (sh, or cmd on Windows) with
// the given argument text, which may hold redirections (<, >, 2>) and names in double quotes.
int runToolBinary(const std::string& argumentText);

// The name of the system's null device, for redirections: /dev/null, or NUL on Windows.
const char* nullDevice();

// The text in double quotes, as both shells take a name with spaces.
std::string quoted(const std::string& text);

} // namespace velstrom::testing
