#include "tests/support/process_ids.h"

#include <windows.h>

namespace velstrom::testing {

std::string endedProcessId() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = "cmd.exe /c exit 0";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        return {};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return std::to_string(process.dwProcessId);
}

std::string thisProcessId() {
    return std::to_string(GetCurrentProcessId());
}

} // namespace velstrom::testing
