// The real winhlp32.EXE, started the way the program starts it (its name, one space, the help
// file's name, in the program's working folder), seen from outside as a user sees it: a window
// titled "Velstrom Help" with the guide's headings, which Esc closes.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "helpviewer/help_document.h"
#include "helpviewer/win32/help_view.h"
#include "tests/helpviewer/win32/viewer_input.h"
#include "tests/support/temp_folder.h"

namespace velstrom::help {
namespace {

constexpr DWORD kWindowWithinMs = 20000;
constexpr DWORD kEndsWithinMs = 10000;

std::string viewerPath() {
    const char* folder = std::getenv("VELSTROM_PROGRAM_DIR");
    return std::string(folder == nullptr ? "." : folder) + "\\" + VELSTROM_VIEWER_EXE;
}

int headingsIn(const std::string& markdown) {
    int count = 0;
    for (const HelpBlock& block : parseHelpDocument(markdown).blocks) {
        count += block.kind == BlockKind::heading ? 1 : 0;
    }
    return count;
}

std::string shippedGuide() {
    std::ifstream in(VELSTROM_HELP_SOURCE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Search {
    DWORD process = 0;
    HWND found = nullptr;
};

BOOL CALLBACK findViewerWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    if (owner == search.process && IsWindowVisible(window) && std::string(title) == kWindowTitle) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A viewer process started for the test, ended by the test if it is still running.
class Viewer {
  public:
    explicit Viewer(const std::string& argument) {
        std::string commandLine = "winhlp32.EXE";
        if (!argument.empty()) {
            commandLine += " " + argument;
        }
        const std::string program = viewerPath();
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        started_ = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, &startup, &process_) != 0;
        EXPECT_TRUE(started_) << program << ": error " << GetLastError();
    }
    ~Viewer() {
        if (!started_) {
            return;
        }
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, kEndsWithinMs);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    HWND waitForWindow() const {
        Search search{process_.dwProcessId, nullptr};
        const DWORD start = GetTickCount();
        while (started_ && search.found == nullptr && GetTickCount() - start < kWindowWithinMs) {
            EnumWindows(findViewerWindow, reinterpret_cast<LPARAM>(&search));
            Sleep(50);
        }
        return search.found;
    }

    // Brings the window to the front and waits until it is the one that takes the keyboard.
    bool becomesForeground(HWND window) const {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kWindowWithinMs) {
            if (GetForegroundWindow() == window) {
                return true;
            }
            SetForegroundWindow(window);
            if (WaitForSingleObject(process_.hProcess, 10) != WAIT_TIMEOUT) {
                return false; // the viewer ended
            }
        }
        return false;
    }

    bool endsWithin(DWORD milliseconds, DWORD* exitCode) const {
        if (!started_ || WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) {
            return false;
        }
        GetExitCodeProcess(process_.hProcess, exitCode);
        return true;
    }

  private:
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

struct ViewerCase {
    const char* what;
    const char* localGuide; // velstrom.hlp in the working folder; none if null
    const char* argument;
    const char* firstText; // the start of the text on view
    int headings;          // -1: as many as the shipped guide has
};

void PrintTo(const ViewerCase& viewerCase, std::ostream* out) {
    *out << viewerCase.what;
}

class ViewerProcess : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerProcess, ShowsItsWindowAndEscClosesIt) {
    const ViewerCase& c = GetParam();
    ::velstrom::testing::TempFolder working; // the viewer's working folder, as the program's
    if (c.localGuide != nullptr) {
        ::velstrom::testing::writeFileBytes(working / "velstrom.hlp", c.localGuide);
    }
    const Viewer viewer(c.argument);
    const HWND window = viewer.waitForWindow();
    ASSERT_NE(window, nullptr) << "no window titled \"" << kWindowTitle << "\" appeared";

    const std::string shown = testing::windowText(GetDlgItem(window, kTextId));
    EXPECT_EQ(shown.rfind(c.firstText, 0), 0u) << shown.substr(0, 200);
    const int headings = c.headings < 0 ? headingsIn(shippedGuide()) : c.headings;
    EXPECT_EQ(SendMessageW(GetDlgItem(window, kContentsId), TVM_GETCOUNT, 0, 0), headings);
    EXPECT_EQ(IsWindowVisible(GetDlgItem(window, kContentsId)) != 0, headings > 0);

    // The user looks at the window, so the key goes there.
    ASSERT_TRUE(viewer.becomesForeground(window)) << "the viewer's window never became active";
    testing::pressKey(VK_ESCAPE);
    DWORD exitCode = 1;
    EXPECT_TRUE(viewer.endsWithin(kEndsWithinMs, &exitCode)) << "Esc left the viewer running";
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerProcess,
    ::testing::Values(
        ViewerCase{"TheShippedGuideBesideTheViewer", nullptr, "velstrom.hlp", "Velstrom Help\r",
                   -1},
        ViewerCase{"AGuideInTheWorkingFolderComesFirst", "# Local guide\n\nText.\n\n## Part\n",
                   "velstrom.hlp", "Local guide\r", 2},
        ViewerCase{"NoNameShowsTheProgramsGuide", nullptr, "", "Velstrom Help\r", -1},
        ViewerCase{"AMissingFileGivesANotice", nullptr, "missing.hlp", "Help file not found\r", 0}),
    [](const ::testing::TestParamInfo<ViewerCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace velstrom::help
