#pragma once
// Answers the system's print dialog (PrintDlgA) the way a user does, from a thread timer that
// fires inside the dialog's own modal loop. The dialog is the system's, not one of the
// toolkit's, so the toolkit driver does not see it: it is found as the visible dialog of this
// thread that holds the printer list.

#include <string>
#include <vector>

namespace velstrom::testing {

enum class PrintDialogAnswer { print, cancel };

// What the dialog offered when it was answered.
struct PrintDialogSeen {
    bool appeared = false;
    bool hadOwner = false;
    std::vector<std::string> printers; // the entries of its printer list
    // The captions of the program's other windows on view that were enabled meanwhile.
    std::vector<std::string> windowsTakingInput;
    bool pageRangeOffered = false; // the "Pages" choice can be taken
    bool selectionOffered = false; // the "Selection" choice can be taken
    bool printToFileShown = false; // the "Print to file" box is on view
};

// The next print dialog is recorded into *seen, then gets Enter (print) or Esc (cancel) from
// the keyboard. Set before the action that opens the dialog.
void whenPrintDialogAppears(PrintDialogAnswer answer, PrintDialogSeen* seen, int timeoutMs = 30000);
// Stops waiting for a dialog that has not appeared; true if every dialog set was answered.
bool printDialogsAnswered();

} // namespace velstrom::testing
