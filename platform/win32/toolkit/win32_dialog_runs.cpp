// Showing dialogs, modal and modeless runs, and the end of a dialog.

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

namespace {

// DS_CENTER centres the window when the dialog is made, before its menu bar grows it; the
// toolkit centres it again, as a whole, when it is first shown.
void placeWindow(DialogRecord& record) {
    fitClientArea(record);
    RECT frame;
    GetWindowRect(record.window, &frame);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    POINT position;
    if (record.style & DS_CENTER) {
        RECT area;
        if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
            area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        }
        position = {area.left + (area.right - area.left - width) / 2,
                    area.top + (area.bottom - area.top - height) / 2};
    } else {
        // Without DS_CENTER the position counts from the owner's client area, or the screen.
        RECT offset = {record.x, record.y, record.x, record.y};
        MapDialogRect(record.window, &offset);
        position = {offset.left, offset.top};
        if (record.owner) {
            ClientToScreen(toWindow(record.owner), &position);
        }
    }
    SetWindowPos(record.window, nullptr, position.x, position.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    record.positioned = true;
}

// The dialog manager's first focus: the control asked for before the dialog showed, or the
// first one that Tab reaches.
void giveFirstFocus(DialogRecord& record) {
    HWND focus = GetFocus();
    if (record.hasPendingFocus) {
        record.hasPendingFocus = false;
        if (ControlRecord* control = findControl(record, record.pendingFocusId)) {
            SendMessageA(record.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->window),
                         TRUE);
            return;
        }
    }
    if (focus && IsChild(record.window, focus)) {
        return;
    }
    if (HWND first = GetNextDlgTabItem(record.window, nullptr, FALSE)) {
        SendMessageA(record.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
}

void showDialogWindow(DialogRecord& record, bool activate) {
    if (!record.positioned) {
        placeWindow(record);
    }
    HWND window = record.window;
    ShowWindow(window, activate ? SW_SHOW : SW_SHOWNA);
    if (activate) {
        SetForegroundWindow(window);
    }
    if (DialogRecord* still = findLivingDialog(window); still && activate) {
        giveFirstFocus(*still);
    }
}

} // namespace

namespace win32kit {

void fitClientArea(DialogRecord& record) {
    RECT wanted = {0, 0, record.width, record.height};
    MapDialogRect(record.window, &wanted);
    RECT client;
    GetClientRect(record.window, &client);
    int growX = wanted.right - client.right;
    int growY = wanted.bottom - client.bottom;
    if (growX == 0 && growY == 0) {
        return;
    }
    RECT frame;
    GetWindowRect(record.window, &frame);
    SetWindowPos(record.window, nullptr, 0, 0, frame.right - frame.left + growX,
                 frame.bottom - frame.top + growY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace win32kit

bool showModal(DialogHandle dialog, DialogHandler handler, int* result) {
    DialogRecord* record = findLivingDialog(dialog);
    if (!record || record->modalSerial != 0) {
        return false;
    }
    record->handler = handler;
    record->resultSlot = result;
    HWND window = record->window;
    HWND owner = toWindow(record->owner);
    // The run takes the input of every other window of the program, not only the owner's: a
    // modeless tool window left usable could change what the modal question is about.
    std::vector<DialogHandle> held = holdEveryOtherDialog(window);
    record = findLivingDialog(window);
    record->heldDialogs = std::move(held);
    record->modalSerial = dialogBook().nextModalSerial();
    if (!(record->extendedStyle & WS_EX_TOPMOST) && topmostDialogShown()) {
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    showDialogWindow(*record, true);
    while (findLivingDialog(window)) {
        if (!handleOneMessage(true)) {
            break; // WM_QUIT: the program is being ended from outside
        }
    }
    if (findLivingDialog(owner)) {
        SetForegroundWindow(owner);
    }
    return true;
}

void endDialog(DialogHandle dialog, int result) {
    DialogRecord* record = findLivingDialog(dialog);
    if (!record) {
        return;
    }
    record->giveResult(result);
    HWND window = record->window;
    // The other windows are enabled before the modal dialog goes: while its owner is still
    // disabled, Windows would hand the activation to some other program's window.
    releaseDialogs(std::exchange(record->heldDialogs, {}));
    DestroyWindow(window);
}

bool showModeless(DialogHandle dialog, DialogHandler handler) {
    DialogRecord* record = findLivingDialog(dialog);
    if (!record) {
        return false;
    }
    record->handler = handler;
    showDialogWindow(*record, true);
    return true;
}

void pumpEvent() {
    if (handleOneMessage(false)) {
        return;
    }
    // Sleeps until something arrives: an idle program costs nothing. MWMO_INPUTAVAILABLE also
    // wakes for messages that a peek has already seen.
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    handleOneMessage(false);
}

DialogSize dialogSize(DialogHandle dialog) {
    return dialogBook().dialogSize(dialog);
}

void showState(DialogHandle dialog, int state) {
    DialogRecord* record = findLivingDialog(dialog);
    if (!record) {
        return;
    }
    if (!record->positioned) {
        placeWindow(*record);
    }
    HWND window = record->window;
    switch (state) {
    case SW_HIDE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        ShowWindow(window, state);
        break;
    default: // 1 normal, 5 shown, 9 restored, and the rest
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
        if (DialogRecord* still = findLivingDialog(window)) {
            giveFirstFocus(*still);
        }
        break;
    }
}

} // namespace velstrom
