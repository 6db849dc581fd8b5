#include "ui/find_dialog.h"

#include <string>
#include <string_view>

#include "data/record_search.h"
#include "ui/form.h"
#include "ui/main_window.h"
#include "ui/main_window_handler.h"
#include "ui/program_state.h"
#include "ui/record_counter.h"

namespace velstrom {

namespace {

constexpr std::string_view kParentProperty = "Parent";
constexpr std::size_t kSearchTextLimit = 1023;

// Set from just before the dialog is shown until showFindDialog is done with it: the pump loop
// below runs every handler of the program, the Find button's own included, and a second entry
// must not build a second dialog.
bool findDialogOpen = false;
DialogHandle openFindDialog = 0;

std::string_view trimSpaces(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// Searches the table after the current record, cyclically, and shows the first record that
// holds the search text in the main window.
void findNext(DialogHandle findDialog) {
    ProgramState& state = program();
    const std::string key = upperCaseKey(state.searchText);
    const int found = findNextMatch(state.table, key, state.table.currentIndex);
    if (found == 0) {
        messageBox("Sorry - not found!", style::messageOk | style::messageStopIcon,
                   kProgramCaption);
        return;
    }
    state.formEdited = false;
    state.table.currentIndex = found;
    const auto mainWindow =
        static_cast<DialogHandle>(getWindowProperty(findDialog, kParentProperty));
    fillForm(mainWindow);
    refreshStatus(mainWindow);
    tellRecordOnView(mainWindow);
}

int FindDialogHandler(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    if (code == kDestroyEvent) {
        removeWindowProperty(dialog, kParentProperty);
        return 0;
    }
    if (code != kCommandEvent) {
        return 0;
    }
    if (commandNotification(first) == kTextChangedNotification) {
        const std::string text = getText(dialog, commandId(first));
        program().searchText =
            std::string(trimSpaces(std::string_view(text).substr(0, kSearchTextLimit)));
    } else if (commandId(first) == findDialogId::findNext &&
               commandNotification(first) == kClickedNotification) {
        if (!program().searchText.empty()) {
            findNext(dialog);
        }
    }
    return 0;
}

} // namespace

int showFindDialog(DialogHandle mainWindow, std::uint32_t, std::uint32_t, std::intptr_t) {
    if (findDialogOpen) {
        setFocus(openFindDialog, findDialogId::findNext);
        return 0;
    }
    const DialogHandle dialog = createDialog(mainWindow, kFindDialogCaption, 0, 0, 150, 50,
                                             style::caption | style::modalFrame | style::centred,
                                             style::extendedTopmost | style::extendedToolWindow);
    if (dialog == 0) {
        return 0;
    }
    setColors(dialog, kTheDialog, kSystemColour, rgb(216, 255, 212));
    setWindowProperty(dialog, kParentProperty, mainWindow);

    addControl(dialog, ControlKind::label, -1, "Find &Text:", 1, 7, 20, 28, style::labelRight, 0,
               nullptr);
    setColors(dialog, -1, rgb(0, 0, 255), kTransparent);
    addControl(dialog, ControlKind::textBox, findDialogId::text, program().searchText, 30, 7, 110,
               14, 0, 0, nullptr);
    addControl(dialog, ControlKind::button, findDialogId::findNext, "&Find Next", 30, 30, 40, 14,
               style::defaultPushButton, 0, nullptr);
    addControl(dialog, ControlKind::button, findDialogId::cancel, "&Cancel", 80, 30, 40, 14, 0, 0,
               endWithZero);

    findDialogOpen = true;
    openFindDialog = dialog;
    showModeless(dialog, FindDialogHandler);
    // The user opened the dialog to type a text: the box takes the keys first.
    setFocus(dialog, findDialogId::text);

    // The program's whole event handling runs from here while the dialog is up, so the main
    // window stays usable. Closing the main window destroys this dialog too (it owns it).
    do {
        pumpEvent();
    } while (dialogSize(dialog).height != 0);

    showState(mainWindow, 1);
    findDialogOpen = false;
    openFindDialog = 0;
    return 0;
}

} // namespace velstrom
