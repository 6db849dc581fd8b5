#include "ui/still_saving_notice.h"

#include <string>

#include "data/data_file.h"
#include "data/material_table.h"
#include "ui/main_window.h"

namespace velstrom {

namespace {

constexpr std::uint32_t kNoticeStyle =
    style::caption | style::systemMenu | style::modalFrame | style::centred;

// Cancel, Esc and the close box stop the wait. The start then goes on as for a file it cannot
// read: the table starts empty and the file is left alone. The notice stays until the load has
// given up, which it does at once.
int stopWaiting(DialogHandle, std::uint32_t code, std::uint32_t, std::intptr_t) {
    if (code == kCloseEvent || code == kCommandEvent) {
        setDataFileWait(DataFileWait::stopped);
        return 1;
    }
    return 0;
}

// What holds the file decides the words; it may change while the start waits (a save of ours
// has its file beside the data file only once it has begun to write).
std::string noticeText() {
    const std::string name = dataFileName(kDataFileReadName);
    const std::string quoted = "\"" + textOfFileName(name) + "\"";
    switch (holderOfDataFile(name)) {
    case DataFileHolder::ourSave:
        return "Velstrom is still saving " + quoted +
               " for a window that was closed. The records are read as soon as the save is "
               "done; Cancel starts without them.";
    case DataFileHolder::anotherCopy:
        return "Another copy of Velstrom is reading " + quoted +
               ". The records are read as soon as it is done; Cancel starts without them.";
    case DataFileHolder::anotherProgram:
        break;
    }
    return "Another program has " + quoted +
           " open. The records are read as soon as it closes the file; Cancel starts without "
           "them.";
}

} // namespace

void refreshStillSavingNotice(DialogHandle notice) {
    const std::string text = noticeText();
    if (getText(notice, kStillSavingTextId) != text) {
        setText(notice, kStillSavingTextId, text);
    }
}

DialogHandle showStillSavingNotice() {
    const std::string text = noticeText();
    const DialogHandle notice = createDialog(0, kProgramCaption, 0, 0, 220, 56, kNoticeStyle, 0);
    if (notice == 0) {
        return 0;
    }
    addControl(notice, ControlKind::label, kStillSavingTextId, text, 8, 8, 204, 24,
               style::labelLeft, 0, nullptr);
    addControl(notice, ControlKind::button, kCancelCommand, "&Cancel", 162, 36, 50, 14, 0, 0,
               stopWaiting);
    if (!showModeless(notice, stopWaiting)) {
        endDialog(notice, 0);
        return 0;
    }
    return notice;
}

} // namespace velstrom
