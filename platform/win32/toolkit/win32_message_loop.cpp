// The one message loop step that every run of the toolkit uses: the dialog manager's keys, with
// Enter, Esc and Tab handled as the toolkit's rule says for every kind of control.

#include "platform/win32/toolkit/win32_dialog_registry.h"
#include "platform/win32/toolkit/win32_readable_paint.h"

namespace velstrom::win32kit {

namespace {

bool keyDown(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// A command that a key sends goes nowhere when the control that holds its id is disabled.
void sendKeyCommand(DialogRecord& record, int id) {
    ControlRecord* control = findControl(record, id);
    if (control && !IsWindowEnabled(control->window)) {
        return;
    }
    SendMessageA(record.window, WM_COMMAND, MAKEWPARAM(id & 0xFFFF, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control ? control->window : nullptr));
}

// Enter: a focused push button's own id, else the default button's (nothing when that one is
// disabled), else 1. A multi-line box with ES_WANTRETURN keeps Enter for a line break.
bool onEnter(DialogRecord& record, HWND focus) {
    ControlRecord* focused = controlOfWindow(record, focus);
    if (focused && focused->wantReturn) {
        return false;
    }
    if (focused && focused->kind == ControlKind::button) {
        sendKeyCommand(record, focused->id);
        return true;
    }
    for (ControlRecord& control : record.controls) {
        if (control.defaultButton && control.window) {
            sendKeyCommand(record, control.id);
            return true;
        }
    }
    sendKeyCommand(record, kOkCommand);
    return true;
}

// The keys whose meaning the toolkit fixes. The dialog manager leaves them to a multi-line
// edit control (it asks for all keys), and the edit control then does its own thing with them:
// Esc posts WM_CLOSE, Enter without ES_WANTRETURN moves the focus to the default button, Tab
// may type a tab character.
bool onDialogKey(DialogRecord& record, const MSG& message) {
    if (message.message != WM_KEYDOWN || keyDown(VK_MENU)) {
        return false;
    }
    switch (message.wParam) {
    case VK_RETURN:
        return onEnter(record, message.hwnd);
    case VK_ESCAPE:
        if (keyDown(VK_CONTROL) || keyDown(VK_SHIFT)) {
            return false;
        }
        sendKeyCommand(record, kCancelCommand);
        return true;
    case VK_TAB:
        if (keyDown(VK_CONTROL)) {
            return false;
        }
        SendMessageA(record.window, WM_NEXTDLGCTL, keyDown(VK_SHIFT) ? 1 : 0, FALSE);
        return true;
    default:
        return false;
    }
}

} // namespace

bool handleOneMessage(bool wait) {
    MSG message;
    if (wait) {
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) {
                // Another loop further out must see the quit too.
                PostQuitMessage(static_cast<int>(message.wParam));
            }
            return false;
        }
    } else if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    } else if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    if (message.hwnd) {
        if (DialogRecord* record = dialogOfWindow(message.hwnd)) {
            HWND dialog = record->window;
            if (onDialogKey(*record, message)) {
                followFocus();
                return true;
            }
            if (findLivingDialog(dialog) && IsDialogMessageA(dialog, &message)) {
                followFocus();
                return true;
            }
        }
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    followFocus();
    return true;
}

} // namespace velstrom::win32kit
