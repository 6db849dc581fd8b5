#include "ui/session_end.h"

#include <cstdio>
#include <string>

#include "data/data_file.h"
#include "ui/exit_save.h"
#include "ui/program_state.h"

namespace velstrom {

namespace {

void tellOnStandardError(const std::string& message) {
    const std::string text = "Velstrom: the session ended. " + message + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

SaveOutcome saveAsTheCloseDoes(ProgramState& state, const SessionEnd& end) {
    SaveOutcome outcome;
    if (finishRunningExitSave(end.displayAlive, outcome)) {
        return outcome;
    }
    if (state.exitSaveDone) {
        // The window has ended and its save is done. Where nothing could take the changes, the
        // user was being asked whether to try again: one more try, without the question.
        if (state.exitSave.failed && !state.exitSave.written) {
            state.exitSave = saveTable(state.table);
        }
        return state.exitSave;
    }
    if (!state.closing && state.mainWindow != 0 && end.displayAlive) {
        closeMainWindow(state.mainWindow, kCloseEvent, 0, 0);
        return state.exitSave;
    }
    // No window to show the save in: it runs here, seen by no one.
    state.closing = true;
    state.exitSave = saveTable(state.table);
    state.exitSaveDone = state.table.modified;
    return state.exitSave;
}

} // namespace

void saveBeforeSessionEnds(const SessionEnd& end) {
    ProgramState& state = program();
    state.sessionEnded = true;
    if (end.deadlineMilliseconds > 0) {
        // Waiting seconds for another program to let the data file go could outlast the
        // session, and the changes with it.
        setDataFileWait(DataFileWait::stopped);
    }
    const SaveOutcome outcome = saveAsTheCloseDoes(state, end);
    if (outcome.failed) {
        tellOnStandardError(outcome.message);
    }
}

} // namespace velstrom
