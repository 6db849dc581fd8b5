#pragma once

#include "platform/dialog_toolkit.h"

namespace velstrom {

// Starts the help viewer on the help file; neither waits for it nor checks it.
void openHelp();
// Shows the About box over the main window until it is closed.
void showAbout(DialogHandle mainWindow);

} // namespace velstrom
