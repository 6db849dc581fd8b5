#pragma once
// A message box, whichever toolkit shows it: the buttons of each button set and what each
// answers, and the steps around the native box (the other windows held, the box noted in the
// book's log while it runs).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dialog_book.h"
#include "platform/dialog_toolkit.h"

namespace velstrom {

// Every answer a box can give, with Win32's values.
namespace boxAnswer {
inline constexpr int ok = kOkPressed;
inline constexpr int cancel = kCancelPressed;
inline constexpr int abort = 3;
inline constexpr int retry = kRetryPressed;
inline constexpr int ignore = 5;
inline constexpr int yes = 6;
inline constexpr int no = 7;
} // namespace boxAnswer

struct MessageBoxButtons {
    std::vector<int> answers;     // the buttons in Windows' order, by the answer each gives
    std::size_t defaultIndex = 0; // the button Enter presses
    // What Esc and the close box answer: Cancel where the box has one, the one button of a box
    // with one; 0 where the set has neither.
    int escapeAnswer = 0;
    // What a box that was closed by no button of its own answers.
    int closedAnswer = boxAnswer::cancel;
};

inline MessageBoxButtons messageBoxButtons(std::uint32_t boxStyle) {
    constexpr std::uint32_t kButtonsMask = 0xF;
    constexpr std::uint32_t kDefaultButtonMask = 0xF00;
    namespace a = boxAnswer;
    MessageBoxButtons buttons;
    switch (boxStyle & kButtonsMask) {
    case 1:
        buttons.answers = {a::ok, a::cancel};
        break;
    case 2:
        buttons.answers = {a::abort, a::retry, a::ignore};
        break;
    case 3:
        buttons.answers = {a::yes, a::no, a::cancel};
        break;
    case 4:
        buttons.answers = {a::yes, a::no};
        break;
    case 5:
        buttons.answers = {a::retry, a::cancel};
        break;
    default:
        buttons.answers = {a::ok};
        break;
    }
    const std::size_t defaultIndex = (boxStyle & kDefaultButtonMask) >> 8;
    buttons.defaultIndex = defaultIndex < buttons.answers.size() ? defaultIndex : 0;
    for (int answer : buttons.answers) {
        if (answer == a::cancel) {
            buttons.escapeAnswer = a::cancel;
        }
    }
    if (buttons.answers.size() == 1) {
        buttons.escapeAnswer = buttons.answers.front();
        buttons.closedAnswer = buttons.answers.front();
    }
    return buttons;
}

// Runs a box: showBox(serial) shows the native box and returns its answer. Every box is
// task-modal to the program, whatever its style asks: no other window of the program takes
// input until it is answered (a Find dialog left usable could change the record the box is
// about). The box is in messageBoxesShown() under its serial while it runs.
template <class Dialog, class ShowBox>
int runMessageBox(DialogBook<Dialog>& book, std::string_view text, std::uint32_t boxStyle,
                  std::string_view caption, ShowBox&& showBox) {
    std::vector<DialogHandle> held = book.holdEveryOtherDialog(0);
    const std::uint64_t serial = noteMessageBoxShown(text, boxStyle, caption);
    const int answer = showBox(serial);
    noteMessageBoxClosed(serial);
    book.releaseDialogs(std::move(held));
    return answer;
}

} // namespace velstrom
