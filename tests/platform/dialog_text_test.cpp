// Text in controls: Windows-1252 bytes in and out, line breaks, and the change notification.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog_toolkit.h"
#include "tests/support/ui_driver.h"

namespace velstrom {
namespace {

using namespace velstrom::testing;

// The style of notes box 118, which keeps several lines; box 101 is created with style 0 and
// serves as the one-line box.
constexpr std::uint32_t kNotesStyle = 0x3110C4;

std::vector<int> changedIds;

// Lets only text changes through, so button commands and the destroy event do not appear in the
// list. The id is kept for each change, repeats included.
int recordChanges(DialogHandle, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    if (code == kCommandEvent && commandNotification(first) == kTextChangedNotification) {
        changedIds.push_back(commandId(first));
    }
    return 0;
}

class DialogText : public ::testing::Test {
  protected:
    // Each test starts with a visible dialog holding a label, a one-line box, a notes box and a
    // button. A failed assertion here keeps the test body from running on a dialog that is
    // incomplete.
    void SetUp() override {
        changedIds.clear();
        dialog = createDialog(0, "Text", 0, 0, 300, 150, 0xC80800, 0);
        ASSERT_NE(dialog, 0u);
        ASSERT_TRUE(
            addControl(dialog, ControlKind::label, 20, "&Name", 5, 5, 40, 8, 0, 0, nullptr));
        ASSERT_TRUE(
            addControl(dialog, ControlKind::textBox, 101, "start", 50, 5, 150, 12, 0, 0, nullptr));
        ASSERT_TRUE(addControl(dialog, ControlKind::textBox, 118, "", 5, 30, 250, 48, kNotesStyle,
                               style::extendedClientEdge, nullptr));
        ASSERT_TRUE(
            addControl(dialog, ControlKind::button, 2, "&Close", 5, 100, 40, 14, 0, 0, nullptr));
        ASSERT_TRUE(showModeless(dialog, recordChanges));
    }
    void TearDown() override { endDialog(dialog, 0); }

    DialogHandle dialog = 0;
};

TEST_F(DialogText, SetTextNotifiesEveryTimeButCreationAndOtherKindsDoNot) {
    EXPECT_TRUE(changedIds.empty()) << "the creation text is no change";
    // Each call on a text box counts, even when the text stays the same: "steel" twice gives 101
    // twice, and putting an empty text into the empty box 118 gives one more. The label and the
    // button send nothing.
    setText(dialog, 101, "steel");
    setText(dialog, 101, "steel");
    setText(dialog, 118, "");
    setText(dialog, 20, "&Other");
    setText(dialog, 2, "Shut");
    EXPECT_EQ(changedIds, (std::vector<int>{101, 101, 118}));
    EXPECT_EQ(getText(dialog, 20), "&Other");
    EXPECT_EQ(getText(dialog, 2), "Shut");
}

TEST_F(DialogText, TypingNotifiesOnEveryChange) {
    setText(dialog, 101, "");
    // The setText above has itself sent a notification, which must not be counted with the typed
    // letters.
    changedIds.clear();
    typeText(dialog, 101, "abc");
    EXPECT_EQ(changedIds, (std::vector<int>{101, 101, 101}));
    // The key goes to the control with the focus, which is still box 101 after the typing.
    pressKey(dialog, Key::backspace);
    EXPECT_EQ(changedIds.size(), 4u);
    EXPECT_EQ(getText(dialog, 101), "ab");
    typeText(dialog, 101, "c");
    EXPECT_EQ(getText(dialog, 101), "abc") << "typing goes after the text already there";
    changedIds.clear();
    // Emptying the box counts as a single change, however many characters go.
    clearText(dialog, 101);
    EXPECT_EQ(getText(dialog, 101), "");
    EXPECT_EQ(changedIds, (std::vector<int>{101}));
}

TEST_F(DialogText, EveryByteButNulRoundTripsThroughTextBoxesAndLabels) {
    std::string all;
    // The counter is an int because an unsigned char could not reach 256 and the loop would not
    // end. Zero is left out, as it ends a text.
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    setText(dialog, 101, all);
    EXPECT_EQ(getText(dialog, 101), all);
    setText(dialog, 20, all);
    EXPECT_EQ(getText(dialog, 20), all);
}

TEST_F(DialogText, TextEndsAtTheFirstNul) {
    // The explicit length keeps the NUL and what follows inside the std::string; built from the
    // literal alone it would stop at "ab" and test nothing.
    setText(dialog, 101, std::string("ab\0cd", 5));
    EXPECT_EQ(getText(dialog, 101), "ab");
    setText(dialog, 118, std::string("\0xyz", 4));
    EXPECT_EQ(getText(dialog, 118), "");
    setText(dialog, 20, std::string("lab\0el", 6));
    EXPECT_EQ(getText(dialog, 20), "lab");
}

TEST_F(DialogText, TypedCharactersBecomeWindows1252AndTheRestQuestionMarks) {
    struct Case {
        // UTF-32 holds one element per character, also for those outside the BMP, so each element
        // stands for one typed character.
        std::u32string typed;
        std::string stored;
        std::string storedOnWindows; // where the system's own conversion differs
    };
    const Case cases[] = {
        {U"\u00e9\u00c9", "\xe9\xc9", "\xe9\xc9"}, // accented letters of the code page
        {U"\u20ac\u2013\u0153", "\x80\x96\x9c", "\x80\x96\x9c"}, // the 0x80-0x9F range
        // Greek is not in the code page: a "?", where Windows' best fit gives the look-alike.
        {U"\u03a9", "?", "O"},
        // Outside the BMP: one character, one "?"; Windows converts each UTF-16 half.
        {U"a\U0001F600b", "a?b", "a??b"},
    };
    for (const Case& c : cases) {
        setText(dialog, 101, "");
        typeUnicode(dialog, 101, c.typed);
        EXPECT_EQ(getText(dialog, 101), runsOnWindows() ? c.storedOnWindows : c.stored);
    }
}

TEST_F(DialogText, MultiLineBoxKeepsCrLfLineBreaks) {
    setText(dialog, 118, "first\r\nsecond\r\n\r\nfourth");
    EXPECT_EQ(getText(dialog, 118), "first\r\nsecond\r\n\r\nfourth");
    setText(dialog, 118, "");
    // Typed as CR LF or as LF alone, a line break is stored as one CR LF, and the pair does not
    // turn into two breaks.
    typeText(dialog, 118, "one\r\ntwo\nthree");
    EXPECT_EQ(getText(dialog, 118), "one\r\ntwo\r\nthree");
}

// Only what the user types is converted: bytes the user did not touch come back as they went in,
// lone LF and CR, no-break spaces and the rest, in both kinds of box.
TEST_F(DialogText, WhatTheUserLeftAloneComesBackByteForByte) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    struct Case {
        const char* name;
        int id;
        std::string given;
        // An empty function marks a case without an edit. It has to be tested before the call,
        // since calling an empty std::function throws.
        std::function<void()> edit; // none: the box is left alone
        std::string expected;
    };
    // In the case typed at the end, the old LF and CR stay as they are while the typed LF becomes
    // CR LF. Typing a letter and taking it back must not convert the old text either, and once all
    // is replaced only typed text is left, so its break is CR LF.
    const Case cases[] = {
        {"every byte, notes", 118, all, nullptr, all},
        {"line breaks of every kind", 118, "a\nb\rc\r\nd\n\n\re", nullptr, "a\nb\rc\r\nd\n\n\re"},
        {"typed at the end", 118, "one\ntwo\rthree",
         [this] { typeText(dialog, 118, "\nfour\xA0"); }, "one\ntwo\rthree\r\nfour\xA0"},
        {"typed and taken back", 118, "x\ny",
         [this] {
             typeText(dialog, 118, "z");
             pressKey(dialog, Key::backspace);
         },
         "x\ny"},
        {"all replaced", 118, "x\ry",
         [this] {
             clearText(dialog, 118);
             typeText(dialog, 118, "p\nq");
         },
         "p\r\nq"},
        {"one-line box", 101, "tab\there\rcr", [this] { typeText(dialog, 101, "!"); },
         "tab\there\rcr!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText(dialog, c.id, c.given);
        if (c.edit) {
            c.edit();
        }
        EXPECT_EQ(getText(dialog, c.id), c.expected);
    }
}

TEST_F(DialogText, UnknownDialogsAndControlsAreIgnored) {
    EXPECT_EQ(getText(dialog, 999), "");
    setText(dialog, 999, "x");
    EXPECT_EQ(getText(0, 101), "");
    setText(0, 101, "x");
    // A handle that is neither 0 nor the fixture's own; reading through it gives an empty text as
    // well.
    EXPECT_EQ(getText(dialog + 12345, 101), "");
    // The ignored setText calls must not send change notifications either.
    EXPECT_TRUE(changedIds.empty());
}

} // namespace
} // namespace velstrom
