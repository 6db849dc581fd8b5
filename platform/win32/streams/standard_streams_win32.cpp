#include "platform/standard_streams.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

#include "platform/dialog_toolkit.h"

namespace velstrom {

void useBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

// velstrom.exe is a window program: its standard error leads nowhere a user looks.
void tellStartFailure(std::string_view text) {
    messageBox(text, style::messageStopIcon, "Velstrom - Korvathen");
}

} // namespace velstrom
