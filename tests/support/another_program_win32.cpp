#include "tests/support/another_program.h"

#include <cstdlib>
#include <string>

#include <windows.h>

namespace velstrom::testing {

namespace {

constexpr const wchar_t* kHoldVariable = L"VELSTROM_HOLD_FILE";

} // namespace

// The test program itself, started again as the holder: its main holds the file before any
// test runs (holdFileIfAsked), tells so on its standard output and lets go when its standard
// input ends.
AnotherProgramHolding::AnotherProgramHolding(const std::string& path) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readyRead = nullptr, readyWrite = nullptr, releaseRead = nullptr, releaseWrite = nullptr;
    if (!CreatePipe(&readyRead, &readyWrite, &inherit, 0) ||
        !CreatePipe(&releaseRead, &releaseWrite, &inherit, 0)) {
        return;
    }
    SetHandleInformation(readyRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(releaseWrite, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\"";
    const std::wstring file(path.begin(), path.end()); // the tests' folders are ASCII
    SetEnvironmentVariableW(kHoldVariable, file.c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = releaseRead;
    startup.hStdOutput = readyWrite;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(kHoldVariable, nullptr);
    CloseHandle(readyWrite);
    CloseHandle(releaseRead);
    if (!started) {
        CloseHandle(readyRead);
        CloseHandle(releaseWrite);
        return;
    }
    CloseHandle(process.hThread);
    process_ = reinterpret_cast<std::intptr_t>(process.hProcess);
    release_ = reinterpret_cast<std::intptr_t>(releaseWrite);
    char answer = 'n';
    DWORD got = 0;
    holding_ = ReadFile(readyRead, &answer, 1, &got, nullptr) && got == 1 && answer == 'y';
    CloseHandle(readyRead);
}

AnotherProgramHolding::~AnotherProgramHolding() {
    if (release_ != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(release_));
    }
    if (process_ != -1) {
        WaitForSingleObject(reinterpret_cast<HANDLE>(process_), 10000);
        CloseHandle(reinterpret_cast<HANDLE>(process_));
    }
}

void holdFileIfAsked() {
    wchar_t file[MAX_PATH];
    if (GetEnvironmentVariableW(kHoldVariable, file, MAX_PATH) == 0) {
        return;
    }
    HANDLE held = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const char answer = held != INVALID_HANDLE_VALUE ? 'y' : 'n';
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &answer, 1, &put, nullptr);
    char ignored;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &ignored, 1, &got, nullptr) && got > 0) {
    }
    if (held != INVALID_HANDLE_VALUE) {
        CloseHandle(held);
    }
    ExitProcess(0);
}

} // namespace velstrom::testing
