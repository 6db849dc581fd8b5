#include "platform/file_access.h"
#include "platform/win32/files/wide_path_win32.h"
#include "platform/win32/files/win32_error.h"

#include <windows.h>

namespace velstrom {

// A new file takes the folder's permissions, as every file created there.
bool createNewFile(const std::string& path, FileError& error, const std::string& /*like*/) {
    HANDLE handle = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error.reason = win32ErrorText(GetLastError());
        return false;
    }
    CloseHandle(handle);
    return true;
}

bool removeFile(const std::string& path) {
    return DeleteFileW(widePath(path).c_str()) != 0;
}

} // namespace velstrom
