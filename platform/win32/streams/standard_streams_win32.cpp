#include "platform/standard_streams.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace velstrom {

void useBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

// velstrom.exe is a window program: its standard error leads nowhere a user looks.
void tellStartFailure(std::string_view text) {
    const std::string message(text);
    MessageBoxA(nullptr, message.c_str(), "Velstrom - Korvathen", MB_OK | MB_ICONSTOP);
}

} // namespace velstrom
