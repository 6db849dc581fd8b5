#include <vector>

#include "platform/win32/files/final_path_win32.h"
#include "platform/win32/files/wide_path_win32.h"

#include <windows.h>

namespace velstrom {

// Windows does not always mark a link as one (Wine shows a Unix link as the file it leads
// to), so the path is resolved by opening it: the handle is the file at the end of every link.
std::string finalPathOf(const std::string& path) {
    HANDLE handle = CreateFileW(widePath(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::vector<wchar_t> final(MAX_PATH + 8);
    DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                             FILE_NAME_NORMALIZED);
    if (length >= final.size()) {
        // Too small: the answer is the size needed, with its NUL.
        final.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                           FILE_NAME_NORMALIZED);
    }
    CloseHandle(handle);
    if (length == 0 || length >= final.size()) {
        return path;
    }
    std::string resolved = utf8Path({final.data(), length});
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
