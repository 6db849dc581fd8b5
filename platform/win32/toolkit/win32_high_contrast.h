#pragma once
// The user's high-contrast scheme. The program's own colours (the pale blue form, the red notice,
// the blue About box) suit the normal scheme only: white labels on pale blue cannot be read.
// While a high-contrast scheme is chosen, every dialog and control takes the system's colours,
// which that scheme sets.

#include <windows.h>

namespace velstrom::win32kit {

// Asked at every paint, so that a scheme chosen while the program runs applies at once.
bool highContrastChosen();

} // namespace velstrom::win32kit
