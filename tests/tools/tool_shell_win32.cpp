#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/tools/tool_runner.h"

namespace velstrom::testing {

int runToolBinary(const std::string& argumentText) {
    std::string program = VELSTROM_DATA_TOOL_BINARY;
    std::replace(program.begin(), program.end(), '/', '\\');
    // system() hands the line to "cmd /c", which drops the line's first and last quote when it
    // holds more than one pair; one more pair around the whole line keeps the rest as written.
    const std::string command = "\"" + quoted(program) + " " + argumentText + "\"";
    // cmd gives the program's exit status itself.
    return std::system(command.c_str());
}

const char* nullDevice() {
    return "NUL";
}

} // namespace velstrom::testing
