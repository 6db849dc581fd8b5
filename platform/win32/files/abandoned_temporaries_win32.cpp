#include <algorithm>
#include <limits>

#include "platform/file_access.h"
#include "platform/name_rules.h"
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

std::string hexOf(std::string_view text) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

} // namespace

// The computer's name tells the machine (in hex, as a name part may hold only 0-9 and a-z).
// Process ids have no namespaces here, and the boot is not told: a file of an earlier boot is
// then judged by its process id, which is safe, as a save's own file is held unshared while it
// is written and cannot be removed.
SaveWriter thisSaveWriter() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof name;
    SaveWriter self;
    self.machine = GetComputerNameA(name, &length) ? writerPart(hexOf({name, length}))
                                                   : std::string(kUnknownPart);
    self.boot = "0";
    self.idSpace = "0";
    self.process = GetCurrentProcessId();
    return self;
}

std::vector<std::string> unfinishedSaveBackups(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string base = baseNameOf(path);
    std::vector<std::string> found;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(joinPath(folder.empty() ? "." : folder, "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        if (equalIgnoringCase(saveBackupTarget(entry.cFileName), base)) {
            found.push_back(joinPath(folder, entry.cFileName));
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end());
    return found;
}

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
