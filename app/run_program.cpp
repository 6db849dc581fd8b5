#include "app/run_program.h"

#include <thread>

#include "data/material_table.h"
#include "platform/dialog_toolkit.h"
#include "ui/form.h"
#include "ui/main_window.h"
#include "ui/main_window_handler.h"
#include "ui/program_state.h"

namespace velstrom {

void runProgram() {
    // Every run starts from nothing: no records, no edits, no search text.
    program() = ProgramState{};
    ProgramState& state = program();

    // The file is read while the window system starts and the window is built (nothing is
    // shown yet): the start waits for the longer of the two, not for both one after the other.
    LoadOutcome loaded;
    std::thread loader([&state, &loaded] { loaded = loadTable(state.table); });
    const DialogHandle window = createMainWindow();
    loader.join();
    if (!loaded.readWhole) {
        // The table starts empty; the user must know why before looking at an empty form.
        messageBox(loaded.message, style::messageStopIcon, kProgramCaption);
    }
    if (window == 0) {
        return;
    }
    state.mainWindow = window;
    refreshStatus(window);
    fillForm(window);
    showModal(window, MainWindowHandler, nullptr);
    state.mainWindow = 0;

    const SaveOutcome saved = saveTable(state.table);
    if (saved.failed) {
        messageBox(saved.message, style::messageStopIcon, kProgramCaption);
    }
}

} // namespace velstrom
