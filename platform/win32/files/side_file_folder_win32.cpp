#include "platform/file_access.h"
#include "platform/win32/files/path_parts_win32.h"
#include "platform/win32/files/wide_path_win32.h"

#include <windows.h>

namespace velstrom {

namespace {

struct FolderIdentity {
    bool known = false;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

// By identity, not by name: the same folder may be named through a link, a short name or
// another letter case.
FolderIdentity identityOfFolder(const std::string& folder) {
    FolderIdentity identity;
    HANDLE handle = CreateFileW(widePath(folder).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return identity;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information)) {
        identity.known = true;
        identity.volume = information.dwVolumeSerialNumber;
        identity.indexHigh = information.nFileIndexHigh;
        identity.indexLow = information.nFileIndexLow;
    }
    CloseHandle(handle);
    return identity;
}

bool sameFolder(const std::string& a, const std::string& b) {
    const FolderIdentity first = identityOfFolder(a);
    const FolderIdentity second = identityOfFolder(b);
    return first.known && second.known && first.volume == second.volume &&
           first.indexHigh == second.indexHigh && first.indexLow == second.indexLow;
}

} // namespace

std::string sideFileFolder(const std::string& dataFile) {
    const std::string own = userDocumentsFolder();
    if (own.empty()) {
        return {};
    }
    const std::string beside = folderOf(dataFile);
    return sameFolder(beside, own) ? std::string{} : own;
}

} // namespace velstrom
