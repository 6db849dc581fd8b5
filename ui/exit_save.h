#pragma once
// The end of the main window and the save of the changed table that goes with it. A save of a
// large table takes seconds; while it runs the window stays on screen, disabled, and its
// counter tells how many records are written, so that no one switches the machine off or pulls
// the stick thinking the work is safe. A save that ends within about half a second shows
// nothing new.

#include <cstdint>
#include <string_view>

#include "data/material_table.h"
#include "platform/dialog_toolkit.h"

namespace velstrom {

// How long a save runs before the window shows it; what the program uses.
inline constexpr int kShowExitSaveAfterMilliseconds = 500;

// What a screen reader hears when the window shows the save, and when the save has ended with
// the records safe in the data file.
inline constexpr std::string_view kSavingWords = "Saving the records";
inline constexpr std::string_view kSavedWords = "The records are saved";
// How long the window stays after saying the save ended, while a screen reader listens: it
// reads the words from the window, which must still be there to be asked.
inline constexpr int kSavedWordsMilliseconds = 600;

// The handler of the main window's Close button (also File "&Close" and Esc, which the toolkit
// hands to it) and of its close box: saves the table if it changed, into the program's exit
// save outcome, and then ends the window. Never refuses and asks nothing; a second close while
// the save runs changes nothing. Returns 1: the close is handled.
int closeMainWindow(DialogHandle dialog, std::uint32_t code, std::uint32_t first,
                    std::intptr_t second);

// An event handled while the save at the end of the window runs (the end of the session) lets
// that save finish rather than cut it or start a second one: this waits for it, the window
// showing its count meanwhile where drawn is true (else nothing of the toolkit is touched), and
// gives its outcome. False at once when no such save runs.
bool finishRunningExitSave(bool drawn, SaveOutcome& outcome);

} // namespace velstrom
