#pragma once
// Answers the system's print dialog the way a user does. The dialog is Qt's own widget, not
// one of the toolkit's dialogs, so the toolkit driver does not see it; this finds it as the
// application's active modal widget.

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace velstrom::testing {

enum class PrintDialogAnswer { print, cancel };

// What the dialog offered when it was answered.
struct PrintDialogSeen {
    bool appeared = false;
    bool hadOwner = false;
    std::vector<std::string> printers; // the entries of its printer list
    // The captions of the program's other windows on view that were enabled meanwhile.
    std::vector<std::string> windowsTakingInput;
};

// The next print dialog gets `prepare` run on it (if given), then Enter (print) or Esc
// (cancel) at whatever holds its focus. Set before the action that opens the dialog.
void whenPrintDialogAppears(PrintDialogAnswer answer, PrintDialogSeen* seen,
                            std::function<void(QWidget* dialog)> prepare = {});
// Stops waiting for a dialog that has not appeared; true if every dialog set was answered.
bool printDialogsAnswered();

// For `prepare`: a user's way through the dialog's own widgets.
void showAllOptions(QWidget* dialog);
// Picks an entry of the page set list ("All Pages", "Odd Pages", "Even Pages") by keyboard.
void choosePageSet(QWidget* dialog, int entry);

} // namespace velstrom::testing
