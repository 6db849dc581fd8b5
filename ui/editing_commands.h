#pragma once
// The browsing and editing buttons of the main window: Prior, Next, Add, Update and Delete.

#include <cstdint>

#include "platform/dialog_toolkit.h"

namespace velstrom {

// Prior (121) and Next (122): step one record, dropping unstored edits.
int onPriorNext(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t second);
// Add (123) and Update (124): store the form as a new record or over the current one.
int onAddUpdate(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t second);
// Delete (126): remove the current record once the user confirms.
int onDelete(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t second);

} // namespace velstrom
