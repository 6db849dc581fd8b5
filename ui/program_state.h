#pragma once
// The state that the main window's handlers share, one instance for the program.

#include <string>

#include "data/material_record.h"
#include "data/material_table.h"
#include "platform/dialog_toolkit.h"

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
};

ProgramState& program();

} // namespace velstrom
