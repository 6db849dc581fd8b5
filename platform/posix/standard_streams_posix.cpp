#include "platform/standard_streams.h"

#include <cstdio>

namespace velstrom {

// POSIX streams carry bytes as they are.
void useBinaryStandardStreams() {}

std::vector<std::string> commandArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void tellStartFailure(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace velstrom
