#pragma once
// The form of the main window and the record it shows.

#include "platform/dialog_toolkit.h"

namespace velstrom {

// Shows the record at currentIndex (a blank one when the table is empty) in the text boxes
// and in recordOnView; never counts as an edit.
void fillForm(DialogHandle mainWindow);
// Stores the eighteen texts of the form, padded or cut to their fields, into the record at
// currentIndex and into recordOnView; does nothing when currentIndex lies outside the slots.
void gatherForm(DialogHandle mainWindow);
// Sets the counter "i / n" and enables the buttons that apply to the table and the form.
void refreshStatus(DialogHandle mainWindow);

} // namespace velstrom
