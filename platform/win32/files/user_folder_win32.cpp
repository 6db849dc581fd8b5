#include <cwchar>

#include "platform/file_access.h"
#include "platform/win32/files/wide_path_win32.h"

#include <shlobj.h>
#include <windows.h>

namespace velstrom {

// The known folder as the shell has it now (it may be redirected, to a network share say), in
// UTF-16: a user's name outside the code page is common ("Łukasz").
std::string userDocumentsFolder() {
    PWSTR folder = nullptr;
    std::string found;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &folder)) && folder) {
        found = utf8Path(folder);
    }
    CoTaskMemFree(folder);
    if (!found.empty()) {
        return found;
    }
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); profile && *profile) {
        return utf8Path(profile);
    }
    return {};
}

} // namespace velstrom
