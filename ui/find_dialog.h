#pragma once
// The modeless Find dialog: searches the table for a text after the current record and shows
// the record found in the main window.

#include <cstdint>
#include <string_view>

#include "platform/dialog_toolkit.h"

namespace velstrom {

inline constexpr std::string_view kFindDialogCaption = "Find Material";

// Control ids of the Find dialog.
namespace findDialogId {
inline constexpr int text = 125;
inline constexpr int findNext = 1;
inline constexpr int cancel = 2;
} // namespace findDialogId

// The Find button's handler: opens the Find dialog (or moves the focus to the open one) and
// returns when the dialog is gone.
int showFindDialog(DialogHandle mainWindow, std::uint32_t code, std::uint32_t first,
                   std::intptr_t second);

} // namespace velstrom
