#include "platform/start_folder.h"

#include <vector>

#include "platform/file_access.h"
#include "platform/win32/files/wide_path_win32.h"
#include "platform/win32/files/win32_error.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace velstrom {

namespace {

// The "Start in" folder of the shortcut file, with its variables (%USERPROFILE%) expanded;
// empty when it cannot be read or names none.
std::wstring workingFolderOfShortcut(const wchar_t* shortcut) {
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring folder;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t named[MAX_PATH] = {};
            if (SUCCEEDED(file->Load(shortcut, STGM_READ)) &&
                SUCCEEDED(link->GetWorkingDirectory(named, MAX_PATH)) && named[0] != L'\0') {
                wchar_t expanded[MAX_PATH] = {};
                const DWORD length = ExpandEnvironmentStringsW(named, expanded, MAX_PATH);
                folder = length > 0 && length <= MAX_PATH ? expanded : named;
            }
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(started)) {
        CoUninitialize();
    }
    return folder;
}

std::string quoted(const std::wstring& folder) {
    return "\"" + textOfFileName(utf8Path(folder)) + "\"";
}

} // namespace

StartFolderCheck restoreStartFolder() {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_TITLEISLINKNAME) || !startup.lpTitle) {
        return {};
    }
    const std::wstring folder = workingFolderOfShortcut(startup.lpTitle);
    if (folder.empty() || GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    StartFolderCheck check;
    // The whole path, a missing Documents folder too (SHCreateDirectoryEx makes every level).
    const int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if ((made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) ||
        !SetCurrentDirectoryW(folder.c_str())) {
        const DWORD code = made != ERROR_SUCCESS ? static_cast<DWORD>(made) : GetLastError();
        check.usable = false;
        check.notice = "The folder " + quoted(folder) +
                       " that Velstrom's shortcut starts in is missing, and Velstrom could not "
                       "make it (" +
                       win32ErrorText(code) +
                       "). Velstrom does not start in another folder, where your materials "
                       "would be kept without your knowing. Make the folder, or give the "
                       "shortcut another \"Start in\" folder, and start Velstrom again.";
        return check;
    }
    check.notice = "The folder " + quoted(folder) +
                   " that Velstrom's shortcut starts in was missing, so Velstrom made it again. "
                   "It starts there with a new, empty data file.";
    return check;
}

} // namespace velstrom
