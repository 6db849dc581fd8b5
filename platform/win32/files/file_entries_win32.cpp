#include "platform/file_access.h"

#include <windows.h>

#include "platform/win32/files/final_path_win32.h"
#include "platform/win32/files/path_parts_win32.h"
#include "platform/win32/files/wide_path_win32.h"

namespace velstrom {

bool entryExists(const std::string& path) {
    return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    return joinPath(folder, name);
}

PathLength pathLength(const std::string& path) {
    PathLength measured;
    measured.limit = MAX_PATH - 1;
    const std::wstring wide = widePath(path);
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        measured.fullPath = path;
        measured.length = wide.size();
        return measured;
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    full.resize(length < needed ? length : 0);
    measured.fullPath = utf8Path(full);
    measured.length = full.size();
    return measured;
}

FolderAndName linkDestination(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return {};
    }
    const std::string destination = finalPathOf(path);
    if (destination == path || !entryExists(destination)) {
        return {};
    }
    return {folderOf(destination), baseNameOf(destination)};
}

} // namespace velstrom
