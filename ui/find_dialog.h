#pragma once

#include <cstdint>

#include "platform/dialog_toolkit.h"

namespace velstrom {

// The Find button's handler: opens the Find dialog (or moves the focus to the open one) and
// returns when the dialog is gone.
int showFindDialog(DialogHandle mainWindow, std::uint32_t code, std::uint32_t first,
                   std::intptr_t second);

} // namespace velstrom
