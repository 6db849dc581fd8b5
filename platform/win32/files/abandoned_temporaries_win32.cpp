#include <algorithm>
#include <limits>

#include "platform/file_access.h"
#include "platform/win32/files/path_parts_win32.h"

#include <windows.h>

namespace velstrom {

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct TemporaryName {
    std::string_view target;
    DWORD writer = 0;
};

// The target and the writing process of a temporary file's name ("<name>.saving-<pid>-<n>");
// writer 0 for any other name.
TemporaryName parseTemporaryName(std::string_view name) {
    const std::size_t mark = name.rfind(kSavingMark);
    if (mark == std::string_view::npos || mark == 0) {
        return {};
    }
    const std::string_view rest = name.substr(mark + kSavingMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) ||
        !allDigits(rest.substr(dash + 1))) {
        return {};
    }
    const unsigned long id = std::stoul(std::string(rest.substr(0, dash)));
    return {name.substr(0, mark), static_cast<DWORD>(id)};
}

bool processHasEnded(DWORD id) {
    if (id == GetCurrentProcessId()) {
        return false;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) {
        // Access denied: it runs, as another user. Invalid parameter: no such process.
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

} // namespace

// Windows ids are reused quickly, so a live process may carry a dead writer's id; its file is
// then kept until the next time. The file of a save still running is not shared and so cannot
// be removed even where the guess is wrong.
std::vector<std::string>
removeAbandonedTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>& isOurs) {
    std::vector<std::string> removed;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(joinPath(folder.empty() ? "." : folder, "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return removed;
    }
    std::vector<std::string> stale;
    do {
        const std::string_view name = entry.cFileName;
        const TemporaryName parsed = parseTemporaryName(name);
        if (parsed.writer == 0 || !isOurs(parsed.target) ||
            (entry.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY))) {
            continue;
        }
        if (processHasEnded(parsed.writer)) {
            stale.emplace_back(name);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    for (const std::string& name : stale) {
        if (DeleteFileA(joinPath(folder.empty() ? "." : folder, name).c_str())) {
            removed.push_back(name);
        }
    }
    return removed;
}

} // namespace velstrom
