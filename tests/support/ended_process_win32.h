#pragma once
// The id of a process that has run and ended, for the tests of what a killed save leaves
// behind: Windows only.

#include <string>

#include <windows.h>

namespace velstrom::testing {

inline DWORD endedProcessId() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = "cmd.exe /c exit 0";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        return 0;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

} // namespace velstrom::testing
