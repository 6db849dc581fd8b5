/*
 * Runs the built tool through the shell.
 */
#include <cstdlib>
#include <string>

#include <sys/wait.h>

#include "tests/tools/tool_runner.h"

namespace velstrom::testing {

int runToolBinary(const std::string& argumentText) {
    const std::string command = quoted(VELSTROM_DATA_TOOL_BINARY) + " " + argumentText;
    const int result = std::system(command.c_str());
    // std::system gives a wait status, not the exit code; a signal's end becomes -1.
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

const char* nullDevice() {
    return "/dev/null";
}

} // namespace velstrom::testing
