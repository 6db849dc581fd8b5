#pragma once
// The record counter "i / n" at the top right of the main window, and the record on view told
// in words to a screen reader.

#include <string>
#include <string_view>

#include "platform/dialog_toolkit.h"

namespace velstrom {

// Shows "index / count" in the counter. The counter keeps its designed box while the text fits
// and otherwise grows to the left, its label moving along, up to seven digits on each side.
void showRecordCounter(DialogHandle mainWindow, int index, int count);

// "Record 2 of 59: Zinc" (or "No records"), the counter in words with the name of the record
// on view.
std::string recordInWords(int index, int count, std::string_view name);
// Tells a screen reader which record is on view, after a command that moved to another record
// or changed it: the counter and the focused control speak recordInWords.
void tellRecordOnView(DialogHandle mainWindow);

} // namespace velstrom
