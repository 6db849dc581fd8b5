#include "ui/help_and_about.h"

#include "ui/main_window_handler.h"

namespace velstrom {

namespace {

// The viewer is looked up by the toolkit (the program's folder, then the working directory,
// then PATH); the file name carries no directory, so the viewer finds the help file where the
// program works, or its own copy.
constexpr std::string_view kHelpCommandLine = "winhlp32.EXE velstrom.hlp";

constexpr std::uint32_t kAboutStyle =
    style::caption | style::systemMenu | style::modalFrame | style::centred;

constexpr Colour kBlue = rgb(0, 0, 255);
constexpr Colour kWhite = rgb(255, 255, 255);

// Six lines of 8 units fill the 54-unit label; each line fits its 170 units in the dialog font.
// No "&" may appear here: the label would take it for a mnemonic.
constexpr std::string_view kAboutText = "Korvathen\r\n"
                                        "Version 2.3\r\n"
                                        "Materials Science and Engineering\r\n"
                                        "W. D. Callister, D. G. Rethwisch\r\n"
                                        "Wiley, 10th edition, 2018\r\n"
                                        "ISBN 978-1-119-40549-8";

} // namespace

void openHelp() {
    // A viewer that cannot be started is not reported; the program goes on as before.
    (void)startProcess(kHelpCommandLine, 1);
}

void showAbout(DialogHandle mainWindow) {
    const DialogHandle about = createDialog(mainWindow, "Velstrom", 0, 0, 190, 90, kAboutStyle, 0);
    if (about == 0) {
        return;
    }
    setColors(about, kTheDialog, kSystemColour, kBlue);
    addControl(about, ControlKind::label, -1, kAboutText, 15, 10, 170, 54, style::labelCentre, 0,
               nullptr);
    setColors(about, -1, kWhite, kBlue);
    // Only an OK command: Esc has no control to reach, so it leaves the box up.
    addControl(about, ControlKind::button, kOkCommand, "&OK", 75, 72, 40, 14, 0, 0, endWithOne);
    beep();
    showModal(about, nullptr, nullptr);
}

} // namespace velstrom
