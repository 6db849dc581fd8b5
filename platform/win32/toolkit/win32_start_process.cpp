// Starting another program with CreateProcessA, never through a shell.

#include "platform/command_line_rule.h"
#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

std::int64_t startProcess(std::string_view commandLine, int showState) {
    commandLine = commandLineToStart(commandLine);
    if (commandLine.empty()) {
        return 0;
    }
    // CreateProcessA may write into the command line; it gets a copy of its own.
    std::string line(commandLine);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showState);
    PROCESS_INFORMATION process = {};
    // No application name: the system's own search, which looks in the program's folder first,
    // then the working folder, the system folders and PATH. No handle is inherited, and the
    // working folder is ours.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 0;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<std::int64_t>(process.dwProcessId);
}

} // namespace velstrom
