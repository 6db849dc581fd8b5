// velstrom.exe started from a shortcut whose "Start in" folder is gone, as the shell starts it:
// the start-up information names the shortcut (STARTF_TITLEISLINKNAME) and the working folder
// is another (the folder of whatever started it).

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

void makeShortcut(const fs::path& shortcut, const fs::path& target, const fs::path& startIn) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&link))));
    link->SetPath(target.wstring().c_str());
    link->SetWorkingDirectory(startIn.wstring().c_str());
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    EXPECT_TRUE(SUCCEEDED(file->Save(shortcut.wstring().c_str(), TRUE)));
    file->Release();
    link->Release();
    CoUninitialize();
}

struct Windows {
    DWORD process;
    HWND messageBox = nullptr;
    HWND mainWindow = nullptr;
};

BOOL CALLBACK noteWindow(HWND window, LPARAM context) {
    auto* found = reinterpret_cast<Windows*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != found->process || !IsWindowVisible(window)) {
        return TRUE;
    }
    // A message box's text is its control 0xFFFF; the main window has the counter, 100.
    if (GetDlgItem(window, 0xFFFF)) {
        found->messageBox = window;
    } else if (GetDlgItem(window, 100)) {
        found->mainWindow = window;
    }
    return TRUE;
}

Windows windowsOf(DWORD process) {
    Windows found{process};
    EnumWindows(noteWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string messageText(HWND messageBox) {
    char text[2048] = {};
    GetDlgItemTextA(messageBox, 0xFFFF, text, sizeof text);
    return text;
}

struct Started {
    std::string notice;
    bool mainWindowShown = false;
    DWORD exitCode = STILL_ACTIVE;
};

// Starts the program as the shell starts a shortcut, reads the message box it shows first and
// answers it, then closes the main window if one comes.
Started startFromShortcut(const fs::path& shortcut, const fs::path& elsewhere) {
    Started started;
    std::wstring line = L"\"" + fs::path(VELSTROM_PROGRAM).wstring() + L"\"";
    std::wstring title = shortcut.wstring();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_TITLEISLINKNAME;
    startup.lpTitle = title.data();
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        elsewhere.wstring().c_str(), &startup, &process)) {
        ADD_FAILURE() << "the program did not start: " << GetLastError();
        return started;
    }
    CloseHandle(process.hThread);
    for (int turn = 0; turn < 300 && started.exitCode == STILL_ACTIVE; ++turn) {
        const Windows found = windowsOf(process.dwProcessId);
        if (found.messageBox) {
            started.notice = messageText(found.messageBox);
            PostMessageW(found.messageBox, WM_COMMAND, IDOK, 0);
        } else if (found.mainWindow) {
            started.mainWindowShown = true;
            PostMessageW(found.mainWindow, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &started.exitCode);
        }
    }
    if (started.exitCode == STILL_ACTIVE) {
        TerminateProcess(process.hProcess, 99);
        ADD_FAILURE() << "the program did not end";
    }
    CloseHandle(process.hProcess);
    return started;
}

TEST(StartFolder, AMissingStartInFolderIsMadeAgainAndToldAndNothingIsMadeElsewhere) {
    TempFolder base;
    const fs::path documents = base.path() / "Documents";
    const fs::path startIn = documents / "Velstrom";
    const fs::path elsewhere = base.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path shortcut = base.path() / "Velstrom.lnk";
    makeShortcut(shortcut, VELSTROM_PROGRAM, startIn);

    const Started started = startFromShortcut(shortcut, elsewhere);
    EXPECT_NE(started.notice.find("that Velstrom's shortcut starts in was missing, so Velstrom "
                                  "made it again"),
              std::string::npos)
        << started.notice;
    EXPECT_NE(started.notice.find(startIn.string()), std::string::npos) << started.notice;
    EXPECT_TRUE(started.mainWindowShown);
    EXPECT_EQ(started.exitCode, 0u);
    EXPECT_TRUE(fs::exists(startIn / "VELSTROM.DAT")) << "the data file is where it belongs";
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing in the folder the system fell back to";
}

TEST(StartFolder, AStartInFolderThatCannotBeMadeIsToldAndTheProgramEnds) {
    TempFolder base;
    // A file where a folder of the path would have to be.
    writeFileBytes(base.path() / "Documents", "not a folder");
    const fs::path startIn = base.path() / "Documents" / "Velstrom";
    const fs::path elsewhere = base.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path shortcut = base.path() / "Velstrom.lnk";
    makeShortcut(shortcut, VELSTROM_PROGRAM, startIn);

    const Started started = startFromShortcut(shortcut, elsewhere);
    EXPECT_NE(started.notice.find("is missing, and Velstrom could not make it"), std::string::npos)
        << started.notice;
    EXPECT_FALSE(started.mainWindowShown);
    EXPECT_EQ(started.exitCode, 1u);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST(StartFolder, AShortcutWhoseFolderIsThereChangesNothing) {
    TempFolder base;
    const fs::path startIn = base.path() / "Velstrom";
    fs::create_directories(startIn);
    const fs::path shortcut = base.path() / "Velstrom.lnk";
    makeShortcut(shortcut, VELSTROM_PROGRAM, startIn);
    // The system starts the program in the shortcut's folder when it is there.
    const Started started = startFromShortcut(shortcut, startIn);
    EXPECT_EQ(started.notice, "");
    EXPECT_TRUE(started.mainWindowShown);
    EXPECT_EQ(started.exitCode, 0u);
}

} // namespace
} // namespace velstrom::testing
