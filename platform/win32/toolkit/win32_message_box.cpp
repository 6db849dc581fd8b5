// Message boxes (MessageBoxA, no owner) and the beep.

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

namespace {

constexpr const char* kDefaultCaption = "Error"; // what MessageBoxA shows for no caption

std::vector<MessageBoxShown>& shownBoxes() {
    static std::vector<MessageBoxShown> boxes;
    return boxes;
}

int beeps = 0;

// MB_TOPMOST alone leaves the box under a topmost tool window that is already up (as Wine
// shows it): when the box is activated it is put on top of every topmost window.
LRESULT CALLBACK liftBoxOnActivation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        auto window = reinterpret_cast<HWND>(wParam);
        if (!findDialogRecord(window)) {
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

namespace win32kit {
const std::vector<MessageBoxShown>& messageBoxesShown() {
    return shownBoxes();
}
int beepCount() {
    return beeps;
}
} // namespace win32kit

int messageBox(std::string_view text, std::uint32_t boxStyle, std::string_view caption) {
    std::string bytes(text.substr(0, text.find('\0')));
    std::string title(caption.substr(0, caption.find('\0')));
    // Taken before the windows are disabled: a disabled window loses the focus.
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    // A box with no owner leaves the program's windows usable unless it is task-modal; every
    // box is task-modal to the program, whatever the style asks.
    std::vector<HWND> disabled = disableOtherDialogs(nullptr);
    static std::uint64_t serial = 0;
    shownBoxes().push_back(
        {bytes, title.empty() ? std::string(kDefaultCaption) : title, boxStyle, ++serial});
    std::uint64_t mine = serial;
    UINT shownStyle = boxStyle;
    HHOOK lift = nullptr;
    if (topmostDialogShown()) {
        shownStyle |= MB_TOPMOST;
        lift = SetWindowsHookExA(WH_CBT, liftBoxOnActivation, nullptr, GetCurrentThreadId());
    }
    int pressed =
        MessageBoxA(nullptr, bytes.c_str(), title.empty() ? nullptr : title.c_str(), shownStyle);
    if (lift) {
        UnhookWindowsHookEx(lift);
    }
    std::erase_if(shownBoxes(), [mine](const MessageBoxShown& box) { return box.serial == mine; });
    enableDialogsAgain(disabled);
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
    ++beeps;
    MessageBeep(MB_OK);
}

} // namespace velstrom
