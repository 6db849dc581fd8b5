/*
 * Runs the tool inside the test process, with string streams in place of the standard ones.
 */
#include "tests/tools/tool_runner.h"

#include <sstream>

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

// The text must hold no double quote, since none is escaped.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace velstrom::testing
