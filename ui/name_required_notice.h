#pragma once

#include "platform/dialog_toolkit.h"

namespace velstrom {

// The red notice that refuses a record without a Material Name; returns once it is closed.
// False when the notice could not be created (nothing was shown).
bool showNameRequiredNotice(DialogHandle mainWindow);

} // namespace velstrom
