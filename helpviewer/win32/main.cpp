// The help viewer: shows the help file named on its command line (velstrom.hlp when none is
// named), as found in the working directory or else beside the viewer.

#include <windows.h>

#include <string>

#include "helpviewer/help_file.h"
#include "helpviewer/win32/command_line.h"
#include "helpviewer/win32/help_view.h"
#include "helpviewer/win32/wide_text.h"

namespace {

std::string currentFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length > folder.size()) {
        folder.resize(length);
        length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    }
    folder.resize(length);
    return velstrom::help::utf8Of(folder);
}

std::string programFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    return velstrom::help::utf8Of(slash == std::wstring::npos ? std::wstring(L".")
                                                              : path.substr(0, slash));
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    namespace help = velstrom::help;
    std::string requested = help::utf8Of(help::helpFileArgument(GetCommandLineW()));
    if (requested.empty()) {
        requested = help::kDefaultHelpFile;
    }
    const HWND window = help::createHelpWindow(instance);
    if (window == nullptr) {
        MessageBoxA(nullptr, "The help window could not be opened.", help::kWindowTitle,
                    MB_OK | MB_ICONSTOP);
        return 1;
    }
    help::openHelpFile(window, requested, currentFolder(), programFolder());
    ShowWindow(window, show);
    UpdateWindow(window);
    SetFocus(GetDlgItem(window, help::kTextId));

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (help::handleWindowKey(window, message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
