#pragma once
// While this program holds a file unshared (openUnshared), a named object says so to every
// other copy of it on the machine: a file in use is then known to be held by a copy of the
// program in its load or save, not by another program.

#include <windows.h>

namespace velstrom {

void markHeld(HANDLE file);
void unmarkHeld(HANDLE file);

} // namespace velstrom
