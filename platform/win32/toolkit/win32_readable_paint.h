#pragma once
// What the system's controls draw too faintly, drawn again by the dialog: the focus mark (a
// ring two pixels wide, a pixel clear of the focused control, where the system marks a focused
// box only with its caret) and the text of a disabled push button (the system's GrayText on the
// button face can read at 2:1). The colours come from the contrast rule (readable_colours.h)
// over the system's colours now in force.

#include <windows.h>

namespace velstrom::win32kit {

struct DialogRecord;

// The dialog's WM_PAINT: its background as always, then the ring around its focused control.
void paintDialog(DialogRecord& dialog);

// After each message: where the focus moved, the old ring goes and the new one is painted.
void followFocus();

// A push button, once made: whenever it paints while disabled, its text is drawn again over the
// system's in a colour that reads on its face. Through a subclass, as user32's buttons and
// common controls 6's both paint themselves.
void keepDisabledTextReadable(HWND button);

} // namespace velstrom::win32kit
