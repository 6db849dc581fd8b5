#include "platform/file_access.h"

#include <windows.h>

#include "platform/win32/files/path_parts_win32.h"
#include "platform/win32/files/replacement_win32.h"

namespace velstrom {

bool entryExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    return joinPath(folder, name);
}

FolderAndName linkDestination(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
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
