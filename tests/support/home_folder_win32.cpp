#include <filesystem>

#include <windows.h>

#include "tests/support/temp_folder.h"

namespace velstrom::testing {

namespace {

// userDocumentsFolder() asks the shell for the Documents folder, which follows this value:
// the way an administrator redirects the folder. It is put back when the holder ends.
constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const char* kDocuments = "Personal";

void setDocumentsFolder(const std::string& folder) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExA(key, kDocuments, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
}

} // namespace

HomeFolderAt::HomeFolderAt(const std::filesystem::path& folder) {
    char previous[MAX_PATH];
    DWORD size = sizeof previous;
    if (RegGetValueA(HKEY_CURRENT_USER, kShellFolders, kDocuments,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, previous,
                     &size) == ERROR_SUCCESS) {
        previous_ = previous;
        hadPrevious_ = true;
    }
    std::filesystem::create_directories(folder);
    setDocumentsFolder(std::filesystem::absolute(folder).string());
}

HomeFolderAt::~HomeFolderAt() {
    if (hadPrevious_) {
        setDocumentsFolder(previous_);
    }
}

} // namespace velstrom::testing
