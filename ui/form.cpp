#include "ui/form.h"

#include <string>

#include "data/material_record.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/record_counter.h"

namespace velstrom {

void fillForm(DialogHandle mainWindow) {
    ProgramState& state = program();
    // Outside the slots, which happens exactly when the table is empty, this is blank.
    const MaterialRecord record = readSlot(state.table, state.table.currentIndex);
    // Each setText raises a text-changed notification; with the flag set the handler ignores
    // them, so filling the form never counts as an edit.
    const bool wasEdited = state.formEdited;
    state.formEdited = true;
    for (int field = 0; field < kFieldCount; ++field) {
        setText(mainWindow, mainWindowId::firstTextBox + field,
                trimField(fieldBytes(record, field)));
    }
    state.recordOnView = record;
    state.formEdited = wasEdited;
}

void gatherForm(DialogHandle mainWindow) {
    ProgramState& state = program();
    const int index = state.table.currentIndex;
    if (index < 1 || index > slotCount(state.table)) {
        return;
    }
    MaterialRecord record{};
    for (int field = 0; field < kFieldCount; ++field) {
        setField(record, field, getText(mainWindow, mainWindowId::firstTextBox + field));
    }
    storeSlot(state.table, index, record);
    state.recordOnView = record;
}

void refreshStatus(DialogHandle mainWindow) {
    const ProgramState& state = program();
    const MaterialTable& table = state.table;
    enableControl(mainWindow, mainWindowId::add, state.formEdited);
    enableControl(mainWindow, mainWindowId::update, state.formEdited);
    showRecordCounter(mainWindow, table.currentIndex, table.count);
    const bool hasRecords = table.count > 0;
    enableControl(mainWindow, mainWindowId::prior, hasRecords && table.currentIndex > 1);
    enableControl(mainWindow, mainWindowId::next, hasRecords && table.currentIndex < table.count);
    enableControl(mainWindow, mainWindowId::find, hasRecords);
    enableControl(mainWindow, mainWindowId::remove, hasRecords);
}

} // namespace velstrom
