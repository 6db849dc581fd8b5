#pragma once
// The state that the main window's handlers share, one instance for the program.

#include <string>

#include "data/material_record.h"
#include "data/material_table.h"
#include "platform/dialog_toolkit.h"
#include "ui/exit_save.h"

namespace velstrom {

struct ProgramState {
    MaterialTable table;
    // The form was edited since it was last filled or stored; alone enables Add and Update.
    bool formEdited = false;
    // The record as last shown in the form or stored from it; what the datasheets show.
    MaterialRecord recordOnView{};
    // The Find dialog's text, kept for the whole run.
    std::string searchText;
    DialogHandle mainWindow = 0;
    // The window is ending; its save (if any) has begun.
    bool closing = false;
    // The save at the end of the window, once done (exitSaveDone) there.
    bool exitSaveDone = false;
    SaveOutcome exitSave;
    // The session ended around the window: the user is no longer there to be asked anything.
    bool sessionEnded = false;
    // Milliseconds a save at the end of the window runs before the window shows it; tests make
    // it 0 to see the save on any machine.
    int showExitSaveAfter = kShowExitSaveAfterMilliseconds;
};

ProgramState& program();

} // namespace velstrom
