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

// The exit status of the built program run by the shell with the given argument text (which
// may hold redirections).
int runToolBinary(const std::string& argumentText);

} // namespace velstrom::testing
