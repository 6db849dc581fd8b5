#include "platform/standard_streams.h"

#include <cstdio>

namespace velstrom {

// POSIX streams carry bytes as they are.
void useBinaryStandardStreams() {}

void tellStartFailure(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace velstrom
