#include "platform/win32/files/replacement_win32.h"

#include <windows.h>

namespace velstrom {

// Windows does not always mark a link as one (Wine shows a Unix link as the file it leads
// to), so the path is resolved by opening it: the handle is the file at the end of every link.
std::string finalPathOf(const std::string& path) {
    HANDLE handle =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return path;
    }
    char final[MAX_PATH + 8];
    const DWORD length =
        GetFinalPathNameByHandleA(handle, final, sizeof final, FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    if (length == 0 || length >= sizeof final) {
        return path;
    }
    std::string resolved(final, length);
    // "\\?\C:\..." and "\\?\UNC\server\share\...": the long-path forms of the usual names.
    if (resolved.rfind("\\\\?\\UNC\\", 0) == 0) {
        return "\\\\" + resolved.substr(8);
    }
    if (resolved.rfind("\\\\?\\", 0) == 0) {
        return resolved.substr(4);
    }
    return resolved;
}

} // namespace velstrom
