// This process as a save's temporary file names it, and the temporary files that saves left
// behind or are still writing.

#include <limits>
#include <string>
#include <string_view>

#include "platform/file_access.h"
#include "platform/native_save_temporaries.h"
#include "platform/temporary_save_name.h"
#include "platform/win32/files/path_parts_win32.h"
#include "platform/win32/files/wide_path_win32.h"

#include <windows.h>

namespace velstrom {

namespace {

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

// Windows ids are reused quickly, so a live process may carry a dead writer's id; its file is
// then kept until the next time. The file of a save still running is not shared and so cannot
// be removed even where the guess is wrong.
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

std::vector<std::string> entryNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE search =
        FindFirstFileW(widePath(joinPath(folder.empty() ? "." : folder, "*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        names.push_back(utf8Path(entry.cFileName));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

bool mayBeSaveTemporary(const std::string& folder, const std::string& name, bool /*toRemove*/) {
    const DWORD attributes =
        GetFileAttributesW(widePath(joinPath(folder.empty() ? "." : folder, name)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY));
}

} // namespace velstrom
