#pragma once
// The records behind the toolkit's handles on Win32, for the toolkit itself and for the GUI test
// driver. A dialog handle is the dialog's HWND, a menu handle its HMENU. Nothing outside
// platform/win32/toolkit and tests/support includes this header.

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/dialog_toolkit.h"

namespace velstrom::win32kit {

struct ControlRecord {
    int id = 0;
    ControlKind kind = ControlKind::label;
    std::uint32_t style = 0; // as created, with WS_CHILD and WS_VISIBLE
    std::uint32_t extendedStyle = 0;
    DialogHandler handler = nullptr;
    HWND window = nullptr;
    // The bytes last given to the control, up to the first NUL.
    std::string text;
    bool multiLine = false;
    bool wantReturn = false;
    bool defaultButton = false;
    Colour textColour = kSystemColour;
    Colour backgroundColour = kSystemColour;
};

struct DialogRecord {
    HWND window = nullptr;
    HWND owner = nullptr;
    std::string caption;
    std::uint32_t style = 0;
    std::uint32_t extendedStyle = 0;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    std::vector<ControlRecord> controls;     // in the order they were added
    DialogHandler handler = nullptr;
    int* resultSlot = nullptr;
    std::uint64_t modalSerial = 0;   // non-zero while a modal run is going on; newer runs larger
    std::vector<HWND> disabledByRun; // the dialogs that this one's modal run disabled
    int disableCount = 0;            // modal runs and message boxes that keep this one disabled
    bool destroying = false;
    bool positioned = false;
    bool quiet = false; // the toolkit itself is changing a text box: its notifications are dropped
    int pendingFocusId = 0;
    bool hasPendingFocus = false;
    HMENU menu = nullptr;
    Colour textColour = kSystemColour;
    Colour backgroundColour = kSystemColour;
};

inline HWND toWindow(DialogHandle dialog) {
    return reinterpret_cast<HWND>(dialog);
}
inline DialogHandle toHandle(HWND window) {
    return reinterpret_cast<DialogHandle>(window);
}

HINSTANCE programInstance();

// nullptr for 0, for a handle never given out and for a destroyed dialog.
DialogRecord* findDialogRecord(DialogHandle dialog);
DialogRecord* findDialogRecord(HWND window);
ControlRecord* findControl(DialogRecord& dialog, int id);
ControlRecord* findControl(DialogHandle dialog, int id);
// The control whose window this is or holds.
ControlRecord* controlOfWindow(DialogRecord& dialog, HWND window);
// The toolkit dialog a window (a dialog or one of its controls) belongs to, or nullptr.
DialogRecord* dialogOfWindow(HWND window);
// Every living dialog, oldest first.
std::vector<DialogHandle> allDialogs();
// The innermost dialog now running under showModal (0 if none).
DialogHandle innermostModalDialog();
std::uint64_t nextModalSerial();

void registerDialog(DialogRecord record);
void forgetDialog(HWND window);

// Command routing: the control's handler first, then the dialog's.
void routeCommand(DialogHandle dialog, int id, std::uint32_t notification);

// The dialog font's base units in pixels (average character width, height), as MapDialogRect
// uses them.
struct BaseUnits {
    int x = 0;
    int y = 0;
};
BaseUnits dialogBaseUnits();

// The colours a control or the dialog (control nullptr) is painted in; kTransparent for a
// see-through background. The window procedure and the test driver both read them here.
struct PaintedColours {
    Colour text = 0;
    Colour background = 0;
};
PaintedColours paintedColours(const DialogRecord& dialog, const ControlRecord* control);
// The brush for a background colour, made once and kept for the program's life.
HBRUSH brushFor(Colour colour);

// A hidden dialog window from an in-memory template in the dialog font, with no controls.
HWND createTemplateDialog(HWND owner, std::string_view caption, int x, int y, int width, int height,
                          std::uint32_t style, std::uint32_t extendedStyle);

// The dialog's window procedure (DLGPROC).
INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A modal run or a message box takes the input of every other dialog of the program; each is
// enabled again once nothing keeps it disabled any more.
std::vector<HWND> disableOtherDialogs(HWND except);
void enableDialogsAgain(std::vector<HWND>& disabled);

// Whether a window of the program that stays on top of all others is on screen: a modal window
// or message box must then open above it, or it would be hidden and seem to freeze the program.
bool topmostDialogShown();

// Makes the window of one control; the one place where controls are created.
HWND createControlWindow(DialogRecord& dialog, const ControlRecord& control, std::string_view text,
                         int x, int y, int width, int height);
// Puts bytes into a control's window, without the control's own change notification.
void putControlText(DialogRecord& dialog, ControlRecord& control, std::string_view text);

// One message: retrieved (waiting for it if `wait`), given to the dialog manager of the toolkit
// dialog it is for, or dispatched. False when there was none (or WM_QUIT came, which is posted
// again for the outer loop).
bool handleOneMessage(bool wait);

// Keeps the client area at the dialog's size in dialog units (a menu bar takes its height from
// the client area).
void fitClientArea(DialogRecord& dialog);

// Message boxes, as they were asked for, for the driver to see what is on screen.
struct MessageBoxShown {
    std::string text;
    std::string caption;
    std::uint32_t style = 0;
    std::uint64_t serial = 0;
};
// The message boxes now running, innermost last.
const std::vector<MessageBoxShown>& messageBoxesShown();
int beepCount();

} // namespace velstrom::win32kit
