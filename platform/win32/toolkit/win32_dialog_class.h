#pragma once
// The window class of the toolkit's dialogs: the system's dialog class with the program's icon.

#include <windows.h>

namespace velstrom::win32kit {

// The class's name, registered on first use. Its large and small icons are the program's first
// icon resource; a program without one (a test) gets the system's default icon.
const char* toolkitDialogClass();

} // namespace velstrom::win32kit
