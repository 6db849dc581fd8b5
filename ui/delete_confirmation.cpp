/*
 * Asks the delete question in a small modal box owned by the main window and turns the number the
 * box ends with into a bool. Nothing is deleted here; the caller acts on the answer.
 */
#include "ui/delete_confirmation.h"

#include "ui/main_window.h"
#include "ui/main_window_handler.h"

namespace velstrom {

namespace {
constexpr std::uint32_t kQuestionStyle =
    style::caption | style::systemMenu | style::modalFrame | style::centred;
} // namespace

bool confirmDelete(DialogHandle mainWindow) {
    const DialogHandle question =
        createDialog(mainWindow, kProgramCaption, 0, 0, 150, 50, kQuestionStyle, 0);
    // Without a box nobody can agree, so the answer is no and the record stays.
    if (question == 0) {
        return false;
    }
    addControl(question, ControlKind::label, -1, "Are you sure you wish to\r\ndelete this record?",
               10, 7, 130, 28, style::labelCentre, 0, nullptr);
    addControl(question, ControlKind::button, kOkCommand, "&Ok", 30, 30, 40, 14, 0, 0, endWithOne);
    addControl(question, ControlKind::button, kCancelCommand, "&Cancel", 80, 30, 40, 14, 0, 0,
               endWithZero);
    // Sounded before showModal, which holds this function until the question is answered.
    beep();
    // The close box ends the question with 0, as Cancel does.
    int result = 0;
    showModal(question, nullptr, &result);
    return result != 0;
}

} // namespace velstrom
