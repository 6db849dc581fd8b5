#include "platform/standard_streams.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

#include "platform/dialog_toolkit.h"

#include <windows.h>

#include <shellapi.h>

namespace velstrom {

void useBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

std::vector<std::string> commandArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) {
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                        : std::vector<std::string>{};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        const int size = static_cast<int>(wcslen(wide[i]));
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], size, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], size, argument.data(), length, nullptr, nullptr);
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}

// velstrom.exe is a window program: its standard error leads nowhere a user looks.
void tellStartFailure(std::string_view text) {
    messageBox(text, style::messageStopIcon, "Velstrom - Korvathen");
}

} // namespace velstrom
