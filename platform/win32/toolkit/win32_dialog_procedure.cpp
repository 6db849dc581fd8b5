// The window procedure of every toolkit dialog: commands to the handlers, the close box, the
// destroy event and the colours.

#include "platform/win32/toolkit/win32_dialog_registry.h"
#include "platform/win32/toolkit/win32_high_contrast.h"
#include "platform/win32/toolkit/win32_readable_paint.h"

namespace velstrom::win32kit {

namespace {

// The notifications the program's handlers know: a click (or menu item) and a text change.
// The edit control's EN_CHANGE, focus and scroll notifications would only look like commands.
bool isProgramNotification(std::uint32_t notification) {
    return notification == kClickedNotification || notification == kTextChangedNotification;
}

INT_PTR onCommand(DialogRecord& record, WPARAM wParam) {
    int id = LOWORD(wParam);
    std::uint32_t notification = HIWORD(wParam);
    if (notification == kTextChangedNotification && record.quiet) {
        return TRUE;
    }
    if (!isProgramNotification(notification)) {
        return TRUE;
    }
    // Child ids are 16 bits: a label of id -1 reports 0xFFFF.
    ControlRecord* control = findControl(record, id);
    if (!control && id == 0xFFFF) {
        control = findControl(record, -1);
    }
    sendCommand(toHandle(record.window), control ? control->id : id, notification);
    return TRUE;
}

void onClose(HWND window) {
    DialogRecord* record = findLivingDialog(window);
    if (!record || !IsWindowEnabled(window)) {
        return;
    }
    if (record->handler && record->handler(toHandle(window), kCloseEvent, 0, 0) != 0) {
        return;
    }
    if (findLivingDialog(window)) {
        endDialog(toHandle(window), 0);
    }
}

void onDestroy(HWND window) {
    DialogRecord* record = findLivingDialog(window);
    if (!record) {
        return;
    }
    DialogHandler handler = record->handler;
    // Destroyed with its owner rather than ended: what its modal run disabled takes input again.
    std::vector<DialogHandle> held = std::exchange(record->heldDialogs, {});
    // From here on the dialog counts as gone (its size reads 0), though its window and its
    // properties still exist while its handler hears of the end.
    record->destroying = true;
    releaseDialogs(std::move(held));
    if (handler) {
        handler(toHandle(window), kDestroyEvent, 0, 0);
    }
}

INT_PTR onControlColour(DialogRecord& record, HDC dc, HWND controlWindow) {
    ControlRecord* control = controlOfWindow(record, controlWindow);
    if (!control || highContrastChosen() ||
        (control->textColour == kSystemColour && control->backgroundColour == kSystemColour)) {
        return FALSE; // the system's colours, as the control class paints them
    }
    PaintedColours colours = paintedColours(record, control);
    SetTextColor(dc, static_cast<COLORREF>(colours.text));
    if (colours.background == kTransparent) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, static_cast<COLORREF>(colours.background));
    }
    return reinterpret_cast<INT_PTR>(brushFor(colours.background));
}

// The dialog's own background where it keeps its colours, else the system's.
INT_PTR dialogBrush(const DialogRecord& record) {
    const Colour background = paintedColours(record, nullptr).background;
    return record.backgroundColour >= 0 && background >= 0
               ? reinterpret_cast<INT_PTR>(brushFor(background))
               : FALSE;
}

} // namespace

INT_PTR colourReply(DialogRecord& record, UINT message, HDC dc, HWND control, bool highContrast) {
    if (highContrast) {
        return FALSE;
    }
    if (message == WM_CTLCOLORDLG) {
        return dialogBrush(record);
    }
    return onControlColour(record, dc, control);
}

INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return FALSE; // no control exists yet to take the focus
    case WM_COMMAND:
        if (DialogRecord* record = findLivingDialog(window)) {
            return onCommand(*record, wParam);
        }
        return FALSE;
    case WM_CLOSE:
        // The default dialog procedure would turn the close box into IDCANCEL; the toolkit's
        // rule is the close event, then the end with 0.
        onClose(window);
        return TRUE;
    case WM_DESTROY:
        onDestroy(window);
        return FALSE;
    case WM_NCDESTROY:
        dialogBook().forget(toHandle(window));
        // A loop waiting in GetMessage for this dialog's end must wake to see it.
        PostMessageA(nullptr, WM_NULL, 0, 0);
        return FALSE;
    case WM_PAINT:
        if (DialogRecord* record = findLivingDialog(window)) {
            paintDialog(*record);
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLORDLG:
        if (DialogRecord* record = findLivingDialog(window); record && !highContrastChosen()) {
            return dialogBrush(*record);
        }
        return FALSE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        if (DialogRecord* record = findLivingDialog(window)) {
            return onControlColour(*record, reinterpret_cast<HDC>(wParam),
                                   reinterpret_cast<HWND>(lParam));
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace velstrom::win32kit
