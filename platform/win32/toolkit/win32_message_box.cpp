// Message boxes (MessageBoxA, no owner) and the beep.

#include "platform/message_box_protocol.h"
#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

namespace {

// MB_TOPMOST alone leaves the box under a topmost tool window that is already up (as Wine
// shows it): when the box is activated it is put on top of every topmost window.
LRESULT CALLBACK liftBoxOnActivation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        auto window = reinterpret_cast<HWND>(wParam);
        if (!findLivingDialog(window)) {
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int messageBox(std::string_view text, std::uint32_t boxStyle, std::string_view caption) {
    std::string bytes = upToNul(text);
    std::string title = upToNul(caption);
    // Taken before the windows are disabled: a disabled window loses the focus.
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    // A box with no owner leaves the program's windows usable unless it is task-modal; the
    // protocol holds them itself.
    int pressed = runMessageBox(dialogBook(), bytes, boxStyle, title, [&](std::uint64_t) {
        UINT shownStyle = boxStyle;
        HHOOK lift = nullptr;
        if (topmostDialogShown()) {
            shownStyle |= MB_TOPMOST;
            lift = SetWindowsHookExA(WH_CBT, liftBoxOnActivation, nullptr, GetCurrentThreadId());
        }
        // MessageBoxA shows the book's default caption for none.
        const int answer = MessageBoxA(nullptr, bytes.c_str(),
                                       title.empty() ? nullptr : title.c_str(), shownStyle);
        if (lift) {
            UnhookWindowsHookEx(lift);
        }
        return answer;
    });
    // A box with no owner hands the activation to whatever window comes next when it goes,
    // which need not be the one the user was working in.
    if (active && IsWindow(active) && IsWindowEnabled(active)) {
        SetForegroundWindow(active);
        if (focus && IsWindow(focus) && IsChild(active, focus) && IsWindowEnabled(focus)) {
            SetFocus(focus);
        }
    }
    return pressed;
}

void beep() {
    noteBeep();
    MessageBeep(MB_OK);
}

} // namespace velstrom
