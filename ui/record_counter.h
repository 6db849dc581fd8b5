#pragma once
// The record counter "i / n" at the top right of the main window.

#include "platform/dialog_toolkit.h"

namespace velstrom {

// Shows "index / count" in the counter. The counter keeps its designed box while the text fits
// and otherwise grows to the left, its label moving along, up to seven digits on each side.
void showRecordCounter(DialogHandle mainWindow, int index, int count);

} // namespace velstrom
