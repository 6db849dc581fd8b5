#include "platform/file_access.h"
#include "platform/name_rules.h"
#include "platform/win32/files/wide_path_win32.h"

#include <windows.h>

namespace velstrom {

// The file system ignores case already; this gives the name as it is written on disk, and
// picks among names that differ only in case (possible on a folder shared with Linux) the same
// way as on Linux.
std::string findNameIgnoringCase(const std::string& directory, const std::string& name) {
    std::string pattern = directory.empty() ? std::string(".") : directory;
    if (pattern.back() != '\\' && pattern.back() != '/') {
        pattern += '\\';
    }
    pattern += '*';
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(widePath(pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return name;
    }
    NameChoice choice(name);
    do {
        if (choice.offer(utf8Path(entry.cFileName))) {
            break;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return choice.chosenOrWanted();
}

} // namespace velstrom
