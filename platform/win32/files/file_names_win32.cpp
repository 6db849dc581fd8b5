// Names in folders: which name a file has, whether it is there, where a link leads, new and
// removed files, and the user's own folder.

#include <cwchar>

#include "platform/file_access.h"
#include "platform/name_rules.h"
#include "platform/win32/files/final_path_win32.h"
#include "platform/win32/files/path_parts_win32.h"
#include "platform/win32/files/wide_path_win32.h"
#include "platform/win32/files/win32_error.h"

#include <shlobj.h>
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

// The file layer takes UTF-8 and hands the system UTF-16 (wide_path_win32.h).
std::string fileSystemNameOfUtf8(std::string_view utf8) {
    return std::string(utf8);
}

// The file system ignores case already; this gives the name as it is written on disk, and
// picks among names that differ only in case (possible on a folder shared with Linux) the same
// way as on Linux.
std::string findNameIgnoringCase(const std::string& directory, const std::string& name) {
    std::string pattern = directory.empty() ? std::string(".") : directory;
    if (pattern.back() != '\\' && pattern.back() != '/') {
        pattern += '\\';
    }
    pattern += '*';
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(widePath(pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return name;
    }
    NameChoice choice(name);
    do {
        if (choice.offer(utf8Path(entry.cFileName))) {
            break;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return choice.chosenOrWanted();
}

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
