#pragma once
// The main window's own handler, and the two button handlers that end a dialog.

#include <cstdint>

#include "platform/dialog_toolkit.h"

namespace velstrom {

// Notices the first edit of the form and dispatches the menu commands; returns 0 always.
int MainWindowHandler(DialogHandle dialog, std::uint32_t code, std::uint32_t first,
                      std::intptr_t second);

// Button handlers: end the dialog that holds the button with result 1 or 0; return 0.
int endWithOne(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t second);
int endWithZero(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t second);

} // namespace velstrom
