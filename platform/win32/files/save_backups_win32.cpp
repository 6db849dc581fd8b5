#include <algorithm>

#include "platform/file_access.h"
#include "platform/name_rules.h"
#include "platform/temporary_save_name.h"
#include "platform/win32/files/path_parts_win32.h"
#include "platform/win32/files/wide_path_win32.h"

#include <windows.h>

namespace velstrom {

// Windows never writes a data file in place, but a folder shared with Linux may hold a backup
// of a save made there.
std::vector<std::string> unfinishedSaveBackups(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string base = baseNameOf(path);
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    HANDLE search =
        FindFirstFileW(widePath(joinPath(folder.empty() ? "." : folder, "*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        const std::string name = utf8Path(entry.cFileName);
        if (equalIgnoringCase(saveBackupTarget(name), base)) {
            found.push_back(joinPath(folder, name));
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace velstrom
