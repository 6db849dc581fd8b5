#pragma once
// The user's high-contrast scheme. The program's own colours (the pale blue form, the red notice,
// the blue About box) suit the normal scheme only: white labels on pale blue cannot be read.
// While a high-contrast scheme is chosen, every dialog and control takes the system's colours,
// which that scheme sets. Wine always answers that none is chosen: the system's colours are
// judged as well (paintedColours), and a dark scheme set without the high-contrast flag has the
// same effect wherever the program's colours would not read with it.

#include <windows.h>

namespace velstrom::win32kit {

struct DialogRecord;

// Asked at every paint, so that a scheme chosen while the program runs applies at once.
bool highContrastChosen();

// The dialog's answer to WM_CTLCOLORDLG, WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT and WM_CTLCOLORBTN
// in the scheme: the brush of the colours set with setColors (the text colour put into the
// device context), or 0 for the system's colours, as the control class paints them.
INT_PTR colourReply(DialogRecord& dialog, UINT message, HDC dc, HWND control, bool highContrast);

} // namespace velstrom::win32kit
