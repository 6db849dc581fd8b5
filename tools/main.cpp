#include <iostream>

#include "tools/data_tool.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return velstrom::datatool::runDataTool(arguments, {std::cin, std::cout, std::cerr});
}
