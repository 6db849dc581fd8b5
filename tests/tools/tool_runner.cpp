#include "tests/tools/tool_runner.h"

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

#include "tools/data_tool.h"

namespace velstrom::testing {

ToolRun runTool(const std::vector<std::string>& arguments, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.status = datatool::runDataTool(arguments, {in, out, err});
    run.out = out.str();
    run.err = err.str();
    return run;
}

int runToolBinary(const std::string& argumentText) {
    const std::string command = std::string("'") + VELSTROM_DATA_TOOL_BINARY + "' " + argumentText;
    const int result = std::system(command.c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

} // namespace velstrom::testing
