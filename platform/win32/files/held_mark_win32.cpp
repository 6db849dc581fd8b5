#include "platform/win32/files/held_mark_win32.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/file_access.h"
#include "platform/win32/files/wide_path_win32.h"

namespace velstrom {

namespace {

// The volume and the file's index name the file, whatever path it was opened by. Global:
// another user's copy (a terminal server, fast user switching) sees it too; an object of
// another user cannot be opened, but that it exists is told all the same (access denied).
std::wstring markName(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
        return {};
    }
    wchar_t name[96];
    std::swprintf(name, sizeof name / sizeof name[0], L"Global\\Velstrom.held.%08lx.%08lx%08lx",
                  info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
    return name;
}

std::mutex marksGuard;
std::map<HANDLE, HANDLE>& marks() {
    static std::map<HANDLE, HANDLE> held;
    return held;
}

} // namespace

void markHeld(HANDLE file) {
    const std::wstring name = markName(file);
    if (name.empty()) {
        return;
    }
    HANDLE mark = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mark) {
        return;
    }
    const std::lock_guard<std::mutex> lock(marksGuard);
    marks()[file] = mark;
}

void unmarkHeld(HANDLE file) {
    const std::lock_guard<std::mutex> lock(marksGuard);
    const auto found = marks().find(file);
    if (found != marks().end()) {
        CloseHandle(found->second);
        marks().erase(found);
    }
}

bool heldByThisProgram(const std::string& path) {
    // No access asked: the open is never refused for sharing.
    HANDLE file = CreateFileW(widePath(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::wstring name = markName(file);
    CloseHandle(file);
    if (name.empty()) {
        return false;
    }
    HANDLE mark = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mark) {
        CloseHandle(mark);
        return true;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
}

} // namespace velstrom
