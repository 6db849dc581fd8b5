#pragma once
// The Win32 toolkit's records behind the handles: the dialog book's fields and the windows
// that show them. A dialog handle is the dialog's HWND, a menu handle its HMENU. Nothing outside
// platform/win32/toolkit and tests/support includes this header.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

#include "platform/dialog_book.h"
#include "platform/dialog_toolkit.h"

namespace velstrom::win32kit {

struct ControlRecord : BookControl {
    HWND window = nullptr;

    bool hasWindow() const { return window != nullptr; }
};

struct DialogRecord : BookDialog<ControlRecord> {
    HWND window = nullptr;
    bool quiet = false; // the toolkit itself is changing a text box: its notifications are dropped
    HMENU menu = nullptr;

    bool hasWindow() const { return window != nullptr; }
    void disableInput() { EnableWindow(window, FALSE); }
    void enableInput() { EnableWindow(window, TRUE); }
};

inline HWND toWindow(DialogHandle dialog) {
    return reinterpret_cast<HWND>(dialog);
}
inline DialogHandle toHandle(HWND window) {
    return reinterpret_cast<DialogHandle>(window);
}

HINSTANCE programInstance();

// The program's bytes as UTF-16, read in the ANSI code page as every A call of the program reads
// them, for the calls that take only wide text.
std::wstring wideFromAnsi(std::string_view text);

// The toolkit's one book, and its jobs under the names the toolkit's files use.
DialogBook<DialogRecord>& dialogBook();
#include "platform/dialog_book_jobs.h"
inline DialogRecord* findLivingDialog(HWND window) {
    return findLivingDialog(toHandle(window));
}
inline std::vector<DialogHandle> holdEveryOtherDialog(HWND except) {
    return holdEveryOtherDialog(toHandle(except));
}

// The control whose window this is or holds.
ControlRecord* controlOfWindow(DialogRecord& dialog, HWND window);
// The toolkit dialog a window (a dialog or one of its controls) belongs to, or nullptr.
DialogRecord* dialogOfWindow(HWND window);

// The standard dialog font's base units.
BaseUnits dialogBaseUnits();
// The base units of a dialog made from a template in the dialog face at this size.
BaseUnits baseUnitsAt(int points);

// The colours a control or the dialog (control nullptr) is painted in; kTransparent for a
// see-through background. The window procedure and the test driver both read them here. They
// are the colours set with setColors where every text reads in them with the system's colours
// now in force (readable_colours.h), else the system's throughout; asked at every paint, so that
// a scheme chosen while the program runs applies at once.
struct PaintedColours {
    Colour text = 0;
    Colour background = 0;
};
PaintedColours paintedColours(const DialogRecord& dialog, const ControlRecord* control);
// The brush for a background colour, made once and kept for the program's life.
HBRUSH brushFor(Colour colour);

// A hidden dialog window from an in-memory template in the dialog face, with no controls; at the
// standard 8 points, or at `points`.
HWND createTemplateDialog(HWND owner, std::string_view caption, int x, int y, int width, int height,
                          std::uint32_t style, std::uint32_t extendedStyle, int points = 8);

// The dialog's window procedure (DLGPROC).
INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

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

} // namespace velstrom::win32kit
