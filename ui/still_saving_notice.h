#pragma once
// The small window a start shows while another copy of the program still saves the data file.

#include "platform/dialog_toolkit.h"

namespace velstrom {

inline constexpr int kStillSavingTextId = 10;

// Shows, without waiting, "Velstrom is still saving ..." with the data file's name; the caller
// ends it with endDialog once the load has ended. Its Cancel stops the load's wait for the
// file (setDataFileWait). 0 when it cannot be shown.
DialogHandle showStillSavingNotice();

} // namespace velstrom
