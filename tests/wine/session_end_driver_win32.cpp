// Drives the real velstrom.exe from another process as a user and the system would, under Wine:
//   session_end_driver ACTION
// finds the main window "Velstrom - Korvathen", types a new name over the record on view and
// presses Add (the counter must then read "3 / 3"), and then:
//   close        presses the close box, as a user ends the window;
//   end-session  ends the session as Windows does at a log-off: WM_QUERYENDSESSION to every
//                top-level window of the program, then, when none said no, WM_ENDSESSION with
//                wParam TRUE;
//   none         nothing more (the session is ended by other means).
// Exit status 0 when every step went as described, 1 otherwise (with the reason on stderr).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

namespace {

constexpr const char* kCaption = "Velstrom - Korvathen";
constexpr int kMaterialName = 101;
constexpr int kAdd = 123;
constexpr int kCounter = 100;
// The program saves inside WM_ENDSESSION: a large table takes seconds.
constexpr UINT kEndSessionTimeoutMs = 60000;

int fail(const std::string& why) {
    std::fprintf(stderr, "session_end_driver: %s\n", why.c_str());
    return 1;
}

// The window exists, hidden, while the table loads; it is filled before it is shown.
HWND findMainWindow() {
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (HWND window = FindWindowA(nullptr, kCaption); window && IsWindowVisible(window)) {
            return window;
        }
        Sleep(100);
    }
    return nullptr;
}

std::string counterText(HWND window) {
    char text[64] = {};
    GetDlgItemTextA(window, kCounter, text, sizeof text);
    return text;
}

struct ProcessWindows {
    DWORD process = 0;
    std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND window, LPARAM context) {
    auto* found = reinterpret_cast<ProcessWindows*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found->process) {
        found->windows.push_back(window);
    }
    return TRUE;
}

int endSession(HWND mainWindow) {
    ProcessWindows found;
    GetWindowThreadProcessId(mainWindow, &found.process);
    EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
    for (HWND window : found.windows) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 5000, &answer)) {
            return fail("a window did not answer WM_QUERYENDSESSION");
        }
        if (answer == FALSE) {
            return fail("a window refused the end of the session");
        }
    }
    std::printf("%u windows answered WM_QUERYENDSESSION with TRUE\n",
                static_cast<unsigned>(found.windows.size()));
    for (HWND window : found.windows) {
        DWORD_PTR answer = 0;
        // The process may end while it handles the message: that is the expected end.
        SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, kEndSessionTimeoutMs,
                            &answer);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return fail("usage: session_end_driver close|end-session|none");
    }
    const std::string action = argv[1];
    HWND window = findMainWindow();
    if (!window) {
        return fail("no window \"Velstrom - Korvathen\"");
    }
    // Typed into the box as the keyboard types, character by character; the button's click
    // reaches the dialog as the command it sends. All sent: handled when the calls return.
    HWND box = GetDlgItem(window, kMaterialName);
    for (const char c : std::string(" added")) {
        SendMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    HWND add = GetDlgItem(window, kAdd);
    if (!IsWindowEnabled(add)) {
        return fail("typing a name did not enable Add");
    }
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kAdd, BN_CLICKED), reinterpret_cast<LPARAM>(add));
    if (counterText(window) != "3 / 3") {
        return fail("after Add the counter reads \"" + counterText(window) + "\"");
    }
    if (action == "close") {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (action == "end-session") {
        return endSession(window);
    }
    return action == "none" ? 0 : fail("unknown action " + action);
}
