// The dialog book's jobs under the names a toolkit's files use. Included inside a toolkit's
// own namespace (so no include guard, and no include of its own), once that namespace has
// declared DialogRecord, ControlRecord and `DialogBook<DialogRecord>& dialogBook()`: each
// toolkit keeps one book of its own records, and these names reach it.

inline DialogRecord* findDialogRecord(DialogHandle dialog) {
    return dialogBook().findDialogRecord(dialog);
}
// nullptr for 0, for a handle never given out and for a dialog whose end is under way.
inline DialogRecord* findLivingDialog(DialogHandle dialog) {
    return dialogBook().findLivingDialog(dialog);
}
inline ControlRecord* findControl(DialogRecord& dialog, int id) {
    return DialogBook<DialogRecord>::findControl(dialog, id);
}
// The control of a living dialog (none while the dialog's end is under way).
inline ControlRecord* findLivingControl(DialogHandle dialog, int id) {
    DialogRecord* record = findLivingDialog(dialog);
    return record ? findControl(*record, id) : nullptr;
}
inline std::vector<DialogHandle> allDialogs() {
    return dialogBook().allDialogs();
}
inline DialogHandle innermostModalDialog() {
    return dialogBook().innermostModalDialog();
}
inline void sendCommand(DialogHandle dialog, int id, std::uint32_t notification) {
    dialogBook().sendCommand(dialog, id, notification);
}
// A modal run or a message box takes the input of every other dialog of the program.
inline std::vector<DialogHandle> holdEveryOtherDialog(DialogHandle except) {
    return dialogBook().holdEveryOtherDialog(except);
}
inline void releaseDialogs(std::vector<DialogHandle> held) {
    dialogBook().releaseDialogs(std::move(held));
}
