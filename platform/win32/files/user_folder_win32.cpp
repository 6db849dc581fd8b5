#include <cstdlib>

#include "platform/file_access.h"

#include <shlobj.h>
#include <windows.h>

namespace velstrom {

std::string userDocumentsFolder() {
    char folder[MAX_PATH];
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder)) &&
        folder[0] != '\0') {
        return folder;
    }
    if (const char* profile = std::getenv("USERPROFILE"); profile && *profile) {
        return profile;
    }
    return {};
}

} // namespace velstrom
