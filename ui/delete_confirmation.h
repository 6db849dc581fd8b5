#pragma once

#include "platform/dialog_toolkit.h"

namespace velstrom {

// Asks whether to delete the record on view: true for "&Ok" or Enter; false for "&Cancel",
// Esc, the close box, or a question that could not be shown.
bool confirmDelete(DialogHandle mainWindow);

} // namespace velstrom
