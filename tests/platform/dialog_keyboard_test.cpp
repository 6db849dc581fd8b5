// The dialog manager's keys: Tab order, mnemonics, Enter, Esc and Space.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog_toolkit.h"
#include "tests/support/ui_driver.h"

namespace velstrom {
namespace {

using namespace velstrom::testing;

constexpr std::uint32_t kNotesStyle = 0x3110C4; // multi-line, want return, scroll bars
constexpr std::uint32_t kPlainMultiLine = style::editMultiLine | style::tabStop;
constexpr std::uint32_t kNoTabStopBox = style::editAutoHorizontalScroll;

// Every command that reaches a handler, as "who:id".
std::vector<std::string> commands;

int dialogHandler(DialogHandle, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    if (code == kCommandEvent && commandNotification(first) == kClickedNotification) {
        commands.push_back("dialog:" + std::to_string(commandId(first)));
    }
    return 0;
}

int buttonHandler(DialogHandle, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    if (code == kCommandEvent) {
        commands.push_back("button:" + std::to_string(commandId(first)));
    }
    return 0;
}

class DialogKeyboard : public ::testing::Test {
  protected:
    void SetUp() override { commands.clear(); }
    void TearDown() override { endDialog(dialog, 0); }

    void open() {
        ASSERT_TRUE(showModeless(dialog, dialogHandler));
        processEvents();
    }

    DialogHandle dialog = createDialog(0, "Keys", 0, 0, 300, 150, 0xC80800, 0);
};

TEST_F(DialogKeyboard, TabVisitsTheTabStopsInTheOrderTheyWereAdded) {
    addControl(dialog, ControlKind::textBox, 101, "", 5, 5, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 102, "", 5, 20, 100, 12, kNoTabStopBox, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 118, "", 5, 35, 200, 40, kNotesStyle, 0, nullptr);
    addControl(dialog, ControlKind::button, 1, "&Find", 5, 80, 40, 14, style::defaultPushButton, 0,
               buttonHandler);
    addControl(dialog, ControlKind::button, 3, "Off", 50, 80, 40, 14, 0, 0, buttonHandler);
    addControl(dialog, ControlKind::button, 2, "&Cancel", 95, 80, 40, 14, 0, 0, buttonHandler);
    enableControl(dialog, 3, false);
    open();
    EXPECT_EQ(focusedControl(dialog), 101) << "the first tab stop gets the focus";

    std::vector<int> forward;
    for (int i = 0; i < 4; ++i) {
        pressKey(dialog, Key::tab);
        forward.push_back(focusedControl(dialog));
    }
    // No tab stop on 102 or the default button; the disabled 3 is passed by; Tab leaves the
    // multi-line box instead of typing into it; the order wraps round.
    EXPECT_EQ(forward, (std::vector<int>{118, 2, 101, 118}));
    EXPECT_EQ(getText(dialog, 118), "");
    pressKey(dialog, Key::backtab);
    EXPECT_EQ(focusedControl(dialog), 101);
    pressKey(dialog, Key::backtab);
    EXPECT_EQ(focusedControl(dialog), 2);
}

TEST_F(DialogKeyboard, FocusAskedBeforeTheDialogShowsIsWhereItOpens) {
    addControl(dialog, ControlKind::textBox, 101, "", 5, 5, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 103, "", 5, 20, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 105, "", 5, 35, 100, 12, 0, 0, nullptr);
    setFocus(dialog, 105);
    setFocus(dialog, 103); // the last one asked for wins
    open();
    EXPECT_EQ(focusedControl(dialog), 103);
    pressKey(dialog, Key::tab);
    EXPECT_EQ(focusedControl(dialog), 105) << "Tab goes on from there";
}

TEST_F(DialogKeyboard, LabelMnemonicFocusesTheControlAddedAfterIt) {
    addControl(dialog, ControlKind::label, 20, "&Material Name", 5, 5, 60, 8, 2, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 101, "", 70, 5, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::label, 21, "Cost &Factor", 5, 20, 60, 8, 2, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 103, "", 70, 20, 100, 12, 0, 0, nullptr);
    open();
    pressAlt(dialog, 'f');
    EXPECT_EQ(focusedControl(dialog), 103);
    pressAlt(dialog, 'm');
    EXPECT_EQ(focusedControl(dialog), 101);
    EXPECT_TRUE(commands.empty());
}

TEST_F(DialogKeyboard, MnemonicsSharingALetterAreVisitedInTurnBeforeTheMenu) {
    addControl(dialog, ControlKind::label, 34, "Notable P&roperties", 5, 5, 60, 8, 2, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 114, "", 70, 5, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::label, 36, "P&rocesses", 5, 20, 60, 8, 2, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 116, "", 70, 20, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::label, 23, "Cost &Factor", 5, 35, 60, 8, 2, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 103, "", 70, 35, 100, 12, 0, 0, nullptr);
    MenuHandle bar = createMenuBar();
    MenuHandle file = createPopupMenu();
    appendMenuItem(file, "&Close", 2);
    appendPopup(bar, "&File", file);
    attachMenu(dialog, bar);
    open();
    setFocus(dialog, 103);
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i) {
        pressAlt(dialog, 'r');
        visited.push_back(focusedControl(dialog));
    }
    EXPECT_EQ(visited, (std::vector<int>{114, 116, 114}));
    setFocus(dialog, 116);
    pressAlt(dialog, 'f');
    EXPECT_EQ(focusedControl(dialog), 103) << "the control's mnemonic comes before the menu's";
}

TEST_F(DialogKeyboard, ButtonMnemonicClicksAtOnce) {
    addControl(dialog, ControlKind::textBox, 101, "", 5, 5, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::button, 1, "&OK", 5, 80, 40, 14, 0, 0, buttonHandler);
    addControl(dialog, ControlKind::button, 4, "&Gone", 50, 80, 40, 14, 0, 0, buttonHandler);
    enableControl(dialog, 4, false);
    open();
    pressAlt(dialog, 'o');
    EXPECT_EQ(commands, (std::vector<std::string>{"button:1", "dialog:1"}));
    pressAlt(dialog, 'g');
    EXPECT_EQ(commands.size(), 2u) << "a disabled button's mnemonic does nothing";
    if (!runsOnWindows()) {
        // Linux only: Windows' dialog manager clicks the button with BM_CLICK, which focuses it.
        EXPECT_EQ(focusedControl(dialog), 101);
    }
}

struct EnterCase {
    const char* name;
    bool defaultButton; // a BS_DEFPUSHBUTTON with id 7
    bool defaultEnabled;
    std::uint32_t boxStyle; // the style of text box 118
    int focus;              // the control that holds the focus
    std::vector<std::string> expected;
    const char* boxText; // text box 118 afterwards
};

class EnterKey : public DialogKeyboard, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, SendsTheCommandOfFocusedOrDefaultButtonElseOne) {
    const EnterCase& c = GetParam();
    addControl(dialog, ControlKind::textBox, 101, "", 5, 5, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 118, "", 5, 20, 200, 40, c.boxStyle, 0, nullptr);
    addControl(dialog, ControlKind::button, 5, "Five", 5, 80, 40, 14, 0, 0, buttonHandler);
    if (c.defaultButton) {
        addControl(dialog, ControlKind::button, 7, "Seven", 50, 80, 40, 14,
                   style::defaultPushButton, 0, buttonHandler);
        enableControl(dialog, 7, c.defaultEnabled);
    }
    open();
    setFocus(dialog, c.focus);
    ASSERT_EQ(focusedControl(dialog), c.focus);
    pressKey(dialog, Key::enter);
    EXPECT_EQ(commands, c.expected);
    EXPECT_EQ(getText(dialog, 118), c.boxText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnterKey,
    ::testing::Values(
        EnterCase{"NoDefaultSendsOne", false, true, kNotesStyle, 101, {"dialog:1"}, ""},
        EnterCase{"DefaultButton", true, true, kNotesStyle, 101, {"button:7", "dialog:7"}, ""},
        EnterCase{"FocusedButtonWins", true, true, kNotesStyle, 5, {"button:5", "dialog:5"}, ""},
        EnterCase{"DisabledDefaultDoesNothing", true, false, kNotesStyle, 101, {}, ""},
        EnterCase{"WantReturnBreaksTheLine", true, true, kNotesStyle, 118, {}, "\r\n"},
        EnterCase{"MultiLineWithoutWantReturn",
                  true,
                  true,
                  kPlainMultiLine,
                  118,
                  {"button:7", "dialog:7"},
                  ""}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return info.param.name; });

TEST_F(DialogKeyboard, EscSendsCommandTwoToTheControlWithThatIdFirst) {
    addControl(dialog, ControlKind::textBox, 101, "", 5, 5, 100, 12, 0, 0, nullptr);
    open();
    pressKey(dialog, Key::escape);
    EXPECT_EQ(commands, (std::vector<std::string>{"dialog:2"}));
    commands.clear();
    addControl(dialog, ControlKind::button, 2, "&Cancel", 5, 80, 40, 14, 0, 0, buttonHandler);
    pressKey(dialog, Key::escape);
    EXPECT_EQ(commands, (std::vector<std::string>{"button:2", "dialog:2"}));
}

TEST_F(DialogKeyboard, SpaceClicksTheFocusedButton) {
    addControl(dialog, ControlKind::textBox, 101, "", 5, 5, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::button, 5, "Five", 5, 80, 40, 14, 0, 0, buttonHandler);
    open();
    pressKey(dialog, Key::tab);
    ASSERT_EQ(focusedControl(dialog), 5);
    pressKey(dialog, Key::space);
    EXPECT_EQ(commands, (std::vector<std::string>{"button:5", "dialog:5"}));
}

TEST_F(DialogKeyboard, ClickOnALabelLyingOverATextBoxReachesTheBox) {
    // As the main window's Composition box and the Cost Factor label overlap.
    addControl(dialog, ControlKind::textBox, 102, "", 68, 22, 150, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::label, 23, "Cost &Factor", 180, 24, 100, 8, 2, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 103, "", 220, 40, 60, 12, 0, 0, nullptr);
    open();
    setFocus(dialog, 103);
    typeText(dialog, 102, "x");
    EXPECT_EQ(getText(dialog, 102), "x");
    EXPECT_EQ(getText(dialog, 103), "");
}

TEST_F(DialogKeyboard, DisabledControlsIgnoreClicksAndTyping) {
    addControl(dialog, ControlKind::textBox, 101, "", 5, 5, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 102, "", 5, 20, 100, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::button, 5, "Five", 5, 80, 40, 14, 0, 0, buttonHandler);
    enableControl(dialog, 5, false);
    enableControl(dialog, 102, false);
    open();
    click(dialog, 5);
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(isEnabled(dialog, 5));
    typeText(dialog, 102, "x");
    EXPECT_EQ(getText(dialog, 102), "");
    EXPECT_EQ(getText(dialog, 101), "x") << "the keys went to the control that had the focus";
    enableControl(dialog, 5, true);
    click(dialog, 5);
    EXPECT_EQ(commands, (std::vector<std::string>{"button:5", "dialog:5"}));
}

} // namespace
} // namespace velstrom
