#pragma once
// The small window a start shows while another copy of the program still saves the data file.

#include "platform/dialog_toolkit.h"

namespace velstrom {

inline constexpr int kStillSavingTextId = 10;

// Shows, without waiting, "Velstrom is still saving ..." with the data file's name where a save
// of this program holds the file, or "Another program has ... open" where another does; the caller
// ends it with endDialog once the load has ended. Its Cancel stops the load's wait for the
// file (setDataFileWait). 0 when it cannot be shown.
DialogHandle showStillSavingNotice();
// Brings the notice's words up to date with what holds the file now.
void refreshStillSavingNotice(DialogHandle notice);

} // namespace velstrom
