#pragma once
// Velstrom's icon in the caption and on the taskbar button of every dialog of the toolkit.

#include <windows.h>

namespace velstrom::win32kit {

// Gives the dialog the program's first icon resource, large and small; a program without one
// (a test) keeps the system's default icon.
void showProgramIcon(HWND dialog);

// The common controls library that the manifest names (version 6, the themed buttons and
// boxes), loaded once before the first dialog.
void useCommonControls();

} // namespace velstrom::win32kit
