#include <iostream>

#include "platform/standard_streams.h"
#include "tools/data_tool.h"

int main(int argc, char** argv) {
    // A CSV export to standard output must be the same bytes as one to a file.
    velstrom::useBinaryStandardStreams();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments = velstrom::commandArguments(argc, argv);
    return velstrom::datatool::runDataTool(arguments, {std::cin, std::cout, std::cerr});
}
