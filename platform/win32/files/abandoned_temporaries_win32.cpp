#include <limits>

#include "platform/file_access.h"
#include "platform/temporary_save_name.h"
#include "platform/win32/files/path_parts_win32.h"

#include <windows.h>

namespace velstrom {

namespace {

bool processHasEnded(std::uint64_t writer) {
    if (writer > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    const auto id = static_cast<DWORD>(writer);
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
    const SaveWriter self = thisSaveWriter();
    std::vector<std::string> stale;
    do {
        const std::string_view name = entry.cFileName;
        const TemporarySaveName parsed = parseTemporarySaveName(name);
        if (!parsed.valid || !isOurs(parsed.target) ||
            (entry.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY))) {
            continue;
        }
        if (writerHasEnded(parsed.writer, self, processHasEnded)) {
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
