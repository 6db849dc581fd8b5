#include "platform/standard_streams.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

namespace velstrom {

void useBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

} // namespace velstrom
