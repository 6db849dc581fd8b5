#include "tests/helpviewer/win32/viewer_input.h"

#include "helpviewer/win32/help_view.h"
#include "helpviewer/win32/wide_text.h"

namespace velstrom::help::testing {

namespace {

// SendInput hands the input to the system, which delivers it a moment later; a short wait
// after each step lets it arrive before the loop runs dry.
constexpr int kInputSettlesMs = 100;

void send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

} // namespace

void runEvents(HWND window, int milliseconds, const std::function<bool()>& done) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The viewer ends its process when its window goes; the test goes on.
            if (message.message == WM_QUIT) {
                continue;
            }
            if (IsWindow(window) && handleWindowKey(window, message)) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if ((done && done()) || static_cast<LONG>(GetTickCount() - end) >= 0) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void clickAt(HWND window, POINT client) {
    ClientToScreen(window, &client);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65535 across the screen; rounded up, they map back onto
    // the same pixel.
    input.mi.dx = static_cast<LONG>((client.x * 65536LL + width - 1) / width);
    input.mi.dy = static_cast<LONG>((client.y * 65536LL + height - 1) / height);
    std::vector<INPUT> inputs(3, input);
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    send(inputs);
    runEvents(GetAncestor(window, GA_ROOT), kInputSettlesMs);
}

void pressKey(WORD key, const std::vector<WORD>& held) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (const WORD down : held) {
        add(down, false);
    }
    add(key, false);
    add(key, true);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        add(*it, true);
    }
    send(inputs);
}

std::string windowText(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return utf8Of(text);
}

} // namespace velstrom::help::testing
