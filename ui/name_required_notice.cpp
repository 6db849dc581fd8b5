#include "ui/name_required_notice.h"

#include "ui/main_window.h"
#include "ui/main_window_handler.h"

namespace velstrom {

namespace {
constexpr std::uint32_t kNoticeStyle =
    style::caption | style::systemMenu | style::modalFrame | style::centred;
} // namespace

bool showNameRequiredNotice(DialogHandle mainWindow) {
    const DialogHandle notice =
        createDialog(mainWindow, kProgramCaption, 0, 0, 150, 50, kNoticeStyle, 0);
    if (notice == 0) {
        return false;
    }
    setColors(notice, kTheDialog, kSystemColour, rgb(255, 0, 0));
    addControl(notice, ControlKind::label, -1, "You must specify a Material Name!", 10, 10, 130, 14,
               style::labelCentre, 0, nullptr);
    setColors(notice, -1, rgb(255, 255, 255), kTransparent);
    // Only an OK command: Esc has no control to reach, so it leaves the notice up.
    addControl(notice, ControlKind::button, kOkCommand, "&Ok", 55, 30, 40, 14, 0, 0, endWithOne);
    beep();
    showModal(notice, nullptr, nullptr);
    return true;
}

} // namespace velstrom
