#include "ui/still_saving_notice.h"

#include <string>

#include "data/data_file.h"
#include "data/material_table.h"
#include "ui/main_window.h"

namespace velstrom {

namespace {

constexpr std::uint32_t kNoticeStyle = style::caption | style::modalFrame | style::centred;

} // namespace

DialogHandle showStillSavingNotice() {
    const std::string name = dataFileName(kDataFileReadName);
    const std::string text = "Velstrom is still saving \"" + name +
                             "\" for a window that was closed. The records are read as soon as "
                             "the save is done.";
    const DialogHandle notice = createDialog(0, kProgramCaption, 0, 0, 220, 36, kNoticeStyle, 0);
    if (notice == 0) {
        return 0;
    }
    addControl(notice, ControlKind::label, kStillSavingTextId, text, 8, 8, 204, 24,
               style::labelLeft, 0, nullptr);
    if (!showModeless(notice, nullptr)) {
        endDialog(notice, 0);
        return 0;
    }
    return notice;
}

} // namespace velstrom
