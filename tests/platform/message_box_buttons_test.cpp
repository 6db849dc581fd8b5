// The button sets of message boxes: the program asks Retry or Cancel when nothing could take the
// changes at the end, and must learn which the user chose.

#include <gtest/gtest.h>

#include "platform/dialog_toolkit.h"
#include "tests/support/ui_driver.h"

namespace velstrom {
namespace {

using namespace velstrom::testing;

TEST(MessageBoxButtons, RetryAndCancelGiveWin32sAnswers) {
    struct Case {
        int pressed;
        int returned;
    };
    for (const Case c : {Case{kRetryPressed, 4}, Case{kCancelPressed, 2}}) {
        MessageBoxSeen seen;
        answerNextMessageBox(&seen, c.pressed);
        EXPECT_EQ(messageBox("Try again?", style::messageRetryCancel | style::messageStopIcon,
                             "Velstrom"),
                  c.returned);
        EXPECT_EQ(seen.style, 0x15u);
        EXPECT_EQ(seen.text, "Try again?");
    }
    EXPECT_TRUE(allAnswersRan());
}

} // namespace
} // namespace velstrom
