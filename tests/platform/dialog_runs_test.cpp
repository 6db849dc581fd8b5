// Modal and modeless runs, the end of a dialog, and the order commands take.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog_toolkit.h"
#include "tests/support/ui_driver.h"

namespace velstrom {
namespace {

using namespace velstrom::testing;

// Every handler call, as "who:code:id:notification", in order.
std::vector<std::string> calls;

// The first parameter of a command carries both the control id and the notification, which are
// split here. Typing into box 101 gives "dialog:273:101:1024"; in the expected lists 273 is a
// command and 2 the destruction of a dialog.
std::string describe(const char* who, std::uint32_t code, std::uint32_t first) {
    return std::string(who) + ":" + std::to_string(code) + ":" + std::to_string(commandId(first)) +
           ":" + std::to_string(commandNotification(first));
}

// The answer 0 means the event was not dealt with, so the toolkit goes on with its own handling,
// such as closing the dialog after a click on the close box.
int dialogHandler(DialogHandle, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    calls.push_back(describe("dialog", code, first));
    return 0;
}

// The tag tells handlers apart, not kinds of window: one test gives this handler to a dialog to
// see which of two was called first.
int buttonHandler(DialogHandle, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    calls.push_back(describe("button", code, first));
    return 0;
}

// The call is recorded before the dialog is ended because endDialog calls the dialog's handler
// with the destroy event before it returns. The other way round, the list would show the
// destruction ahead of its cause.
int recordAndEnd(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    calls.push_back(describe("button", code, first));
    endDialog(dialog, 0);
    return 0;
}

// Seven differs from the starting values of the result variables and from the 0 of recordAndEnd,
// so a result of 7 can only have come from this button.
int endWithSeven(DialogHandle dialog, std::uint32_t, std::uint32_t, std::intptr_t) {
    endDialog(dialog, 7);
    return 0;
}

class DialogRuns : public ::testing::Test {
  protected:
    // The list is shared by all tests of the file, so entries of the test before must go.
    void SetUp() override { calls.clear(); }
    // Many expectations stand inside callbacks queued for later. If one of those did not run, its
    // checks would be skipped silently, and this makes the test fail instead.
    void TearDown() override { EXPECT_TRUE(allAnswersRan()); }
};

TEST_F(DialogRuns, ModalRunDisablesOwnerAndEndsWithTheButtonsResult) {
    DialogHandle owner = createDialog(0, "Owner", 0, 0, 200, 100, 0xC80800, 0);
    ASSERT_NE(owner, 0u);
    ASSERT_TRUE(showModeless(owner, dialogHandler));
    DialogHandle box = createDialog(owner, "Box", 0, 0, 100, 50, 0xC80880, 0);
    ASSERT_TRUE(addControl(box, ControlKind::button, 5, "&Go", 10, 10, 40, 14, 0, 0, endWithSeven));
    // Starts as true so that the check below fails if the callback does not run.
    bool ownerEnabledDuring = true;
    // Has to be registered before showModal, which returns only once the dialog has ended; the
    // click in here is what ends it.
    whenModalDialogAppears([&](DialogHandle shown) {
        EXPECT_EQ(shown, box);
        ownerEnabledDuring = isDialogEnabled(owner);
        EXPECT_TRUE(isDialogEnabled(box));
        click(box, 5);
    });
    int result = -1;
    ASSERT_TRUE(showModal(box, dialogHandler, &result));
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(isDialogEnabled(owner));
    // A height of 0 is how a dialog that is gone shows itself; other tests and their loops rely on
    // the same sign.
    EXPECT_EQ(dialogSize(box).height, 0);
    endDialog(owner, 0);
}

TEST_F(DialogRuns, ScriptDrivesAModalRunAndEscEndsIt) {
    DialogHandle main = createDialog(0, "Main", 77, 22, 200, 100, 0xC80800, 0);
    ASSERT_TRUE(addControl(main, ControlKind::textBox, 101, "", 10, 10, 100, 12, 0, 0, nullptr));
    ASSERT_TRUE(
        addControl(main, ControlKind::button, 2, "Close", 10, 40, 40, 14, 0, 0, recordAndEnd));
    MenuHandle bar = createMenuBar();
    MenuHandle file = createPopupMenu();
    appendMenuItem(file, "&Print", 205);
    appendMenuItem(file, "-", 0);
    appendMenuItem(file, "&Close", 2);
    appendPopup(bar, "&File", file);
    attachMenu(main, bar);
    std::string typed;
    // Queued first and run inside the loop of showModal below, as that call blocks until Esc ends
    // the dialog.
    runInEventLoop([&] {
        DialogHandle w = findDialog("Main");
        ASSERT_EQ(w, main);
        typeText(w, 101, "ab");
        typed = controlText(w, 101);
        chooseMenuItem(w, "&File", "&Print");
        pressKey(w, Key::escape);
    });
    int result = -1;
    showModal(main, dialogHandler, &result);
    EXPECT_EQ(typed, "ab");
    // The two typed letters give one change notification each. Print has no control with its id,
    // so the command goes straight to the dialog. Esc arrives as command 2 at the Close button,
    // which ends the dialog, so the dialog's handler sees the destruction but not the command.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"dialog:273:101:1024", "dialog:273:101:1024",
                                        "dialog:273:205:0", "button:273:2:0", "dialog:2:0:0"}));
}

// A control handler that answers with its set value, or ends the dialog first.
int controlAnswer = 0;
// The handlers are plain functions without state of their own, so each routing case passes its
// settings through these two globals before it sends the command.
bool controlEnds = false;
// Still returns its answer after ending the dialog. Even an answer of 0 must then not pass the
// command on, since the dialog is gone.
int answeringControl(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    calls.push_back(describe("button", code, first));
    if (controlEnds) {
        endDialog(dialog, 3);
    }
    return controlAnswer;
}

struct RoutingCase {
    const char* name;
    int id;     // the command sent (by clicking the menu item with this id)
    int answer; // what the control's handler returns
    bool ends;  // whether it ends the dialog
    std::vector<std::string> expected;
};

// Builds on DialogRuns so that the call list is emptied before each case and the queued answers
// are checked after it.
class CommandRouting : public DialogRuns, public ::testing::WithParamInterface<RoutingCase> {};

// The command is sent from a menu item that carries the id, so the same path serves ids with a
// handling control, with a control lacking a handler, and with no control at all.
TEST_P(CommandRouting, ControlHandlerFirstThenTheDialogs) {
    const RoutingCase& c = GetParam();
    controlAnswer = c.answer;
    controlEnds = c.ends;
    DialogHandle dialog = createDialog(0, "Routing", 0, 0, 200, 100, 0xC80800, 0);
    addControl(dialog, ControlKind::button, 5, "Five", 10, 10, 40, 14, 0, 0, answeringControl);
    addControl(dialog, ControlKind::label, 6, "Six", 10, 30, 40, 8, 0, 0, nullptr);
    MenuHandle bar = createMenuBar();
    MenuHandle popup = createPopupMenu();
    appendMenuItem(popup, "&Item", c.id);
    appendPopup(bar, "&Menu", popup);
    attachMenu(dialog, bar);
    ASSERT_TRUE(showModeless(dialog, dialogHandler));
    chooseMenuItem(dialog, "&Menu", "&Item");
    // Must be compared before the dialog is ended below, because that adds a destroy entry. In the
    // case where the control has already ended the dialog, the second end does nothing.
    EXPECT_EQ(calls, c.expected);
    endDialog(dialog, 0);
}

// For id 5 an answer of 0 lets the command go on to the dialog, while 1 stops it at the control.
// When the control ends the dialog, the destroy event follows its own entry and the command goes
// no further.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandRouting,
    ::testing::Values(
        RoutingCase{"ControlThenDialog", 5, 0, false, {"button:273:5:0", "dialog:273:5:0"}},
        RoutingCase{"HandledByControl", 5, 1, false, {"button:273:5:0"}},
        RoutingCase{"ControlEndedTheDialog", 5, 0, true, {"button:273:5:0", "dialog:2:0:0"}},
        RoutingCase{"NoControlHandler", 6, 0, false, {"dialog:273:6:0"}},
        RoutingCase{"NoSuchControl", 9, 0, false, {"dialog:273:9:0"}}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return info.param.name; });

int closeAnswer = 0;
// Only the close event gets the answer of the case; others get 0. A nonzero answer keeps the
// dialog open, and 0 lets the closing go on.
int closeHandler(DialogHandle, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    calls.push_back(describe("dialog", code, first));
    return code == kCloseEvent ? closeAnswer : 0;
}

struct EndingCase {
    const char* name;
    Key key;            // Key::altF4 stands for itself; Key::home means the close box
    int handlerAnswer;  // to the close event
    int expectedResult; // -1: still open
};

class ModalEnding : public DialogRuns, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ModalEnding, EnterEscAndTheCloseBoxAnswerAModalDialog) {
    const EndingCase& c = GetParam();
    closeAnswer = c.handlerAnswer;
    DialogHandle owner = createDialog(0, "Owner", 0, 0, 200, 100, 0xC80800, 0);
    // Neither the box nor its owner, this dialog shows that a modal run disables the program's
    // other windows too, and that they are enabled again afterwards.
    DialogHandle other = createDialog(0, "Other", 0, 0, 100, 50, 0xC80800, 0);
    showModeless(owner, nullptr);
    showModeless(other, nullptr);
    DialogHandle box = createDialog(owner, "Box", 0, 0, 150, 50, 0xC80880, 0);
    addControl(box, ControlKind::button, 1, "&Ok", 30, 30, 40, 14, 0, 0, endWithSeven);
    addControl(box, ControlKind::button, 2, "&Cancel", 80, 30, 40, 14, 0, 0, recordAndEnd);
    bool stillOpen = false;
    whenModalDialogAppears([&](DialogHandle shown) {
        EXPECT_FALSE(isDialogEnabled(owner));
        EXPECT_FALSE(isDialogEnabled(other)) << "no window of the program takes input";
        if (c.key == Key::home) {
            clickCloseBox(shown);
        } else {
            pressKey(shown, c.key);
        }
        // Read right after the key or click, whose effect must be complete by the time the driver
        // returns.
        stillOpen = dialogSize(shown).height != 0;
        if (stillOpen) {
            // In the case where the handler refuses to close, nothing else would end the dialog
            // and showModal would not return.
            endDialog(shown, -1);
        }
    });
    // No case expects 99, so a result that was left unwritten is noticed.
    int result = 99;
    showModal(box, closeHandler, &result);
    EXPECT_EQ(stillOpen ? -1 : result, c.expectedResult);
    EXPECT_TRUE(isDialogEnabled(owner));
    EXPECT_TRUE(isDialogEnabled(other));
    endDialog(other, 0);
    endDialog(owner, 0);
}

// Enter reaches button 1, whose handler ends with 7, and Esc reaches button 2, which ends with 0.
// The close box ends the dialog with 0 when the handler answers 0; with an answer of 1 the dialog
// stays open, which the test reports as -1.
INSTANTIATE_TEST_SUITE_P(Cases, ModalEnding,
                         ::testing::Values(EndingCase{"Enter", Key::enter, 0, 7},
                                           EndingCase{"Esc", Key::escape, 0, 0},
                                           EndingCase{"CloseBox", Key::home, 0, 0},
                                           EndingCase{"CloseBoxHandled", Key::home, 1, -1},
                                           EndingCase{"AltF4", Key::altF4, 0, 0}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                             return info.param.name;
                         });

TEST_F(DialogRuns, CloseBoxOfADialogWithoutSystemMenuIsAbsent) {
    DialogHandle find = createDialog(0, "Find Material", 0, 0, 150, 50, 0xC00880, 0x88);
    showModeless(find, closeHandler);
    EXPECT_FALSE(windowTraits(find).hasCloseBox);
    // There is no box to click, so the driver must leave the dialog alone: it stays open and its
    // handler hears neither a close nor a destroy event.
    clickCloseBox(find);
    EXPECT_NE(dialogSize(find).height, 0);
    EXPECT_TRUE(calls.empty());
    endDialog(find, 0);
}

TEST_F(DialogRuns, OwnedDialogsAreDestroyedFirstWithTheirOwner) {
    DialogHandle owner = createDialog(0, "Owner", 0, 0, 200, 100, 0xC80800, 0);
    DialogHandle owned = createDialog(owner, "Owned", 0, 0, 100, 50, 0xC80800, 0);
    DialogHandle unrelated = createDialog(0, "Unrelated", 0, 0, 100, 50, 0xC80800, 0);
    showModeless(owner, dialogHandler);
    // The two dialogs get different handlers so that the list shows the order of destruction: the
    // "button" entry is the owned dialog's and must come first.
    showModeless(owned, buttonHandler);
    showModeless(unrelated, nullptr);
    setWindowProperty(owned, "Parent", owner);
    endDialog(owner, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"button:2:0:0", "dialog:2:0:0"}));
    // Handles of gone dialogs stay harmless to use: sizes and properties read as 0, while setting
    // a property or adding a control reports failure.
    for (DialogHandle gone : {owner, owned}) {
        EXPECT_EQ(dialogSize(gone).width, 0);
        EXPECT_EQ(dialogSize(gone).height, 0);
        EXPECT_EQ(getWindowProperty(gone, "Parent"), 0u);
        EXPECT_FALSE(setWindowProperty(gone, "Parent", 1));
        EXPECT_FALSE(addControl(gone, ControlKind::label, 1, "x", 0, 0, 5, 5, 0, 0, nullptr));
        endDialog(gone, 0); // a second end of a gone dialog does nothing
    }
    // Still the two entries from before, so the repeated endDialog calls sent no further destroy
    // event.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_NE(dialogSize(unrelated).height, 0);
    endDialog(unrelated, 0);
}

int propertyAtDestroy = -1;
// Packs two findings into one number. The property gives 42, and 1000 is added if the dialog still
// has a height, so 42 means both are as wanted, 1042 means the size was still there, and -1 that
// no destroy event came.
int removesItsProperty(DialogHandle dialog, std::uint32_t code, std::uint32_t, std::intptr_t) {
    if (code == kDestroyEvent) {
        propertyAtDestroy = static_cast<int>(removeWindowProperty(dialog, "Parent"));
        propertyAtDestroy += dialogSize(dialog).height == 0 ? 0 : 1000;
    }
    return 0;
}

TEST_F(DialogRuns, TheDestroyEventStillSeesTheDialogsPropertiesButNotItsSize) {
    DialogHandle dialog = createDialog(0, "Props", 0, 0, 100, 50, 0xC80800, 0);
    EXPECT_TRUE(setWindowProperty(dialog, "Parent", 42));
    EXPECT_TRUE(setWindowProperty(dialog, "Other", 5));
    // Setting a property again replaces its value, so 6 is read afterwards and not 5.
    EXPECT_TRUE(setWindowProperty(dialog, "Other", 6));
    EXPECT_EQ(getWindowProperty(dialog, "Other"), 6u);
    // Removal hands back the value it took out; after that the property reads as 0, just like one
    // that was not set.
    EXPECT_EQ(removeWindowProperty(dialog, "Other"), 6u);
    EXPECT_EQ(getWindowProperty(dialog, "Other"), 0u);
    EXPECT_EQ(removeWindowProperty(dialog, "Other"), 0u);
    EXPECT_EQ(getWindowProperty(dialog, "Missing"), 0u);
    showModeless(dialog, removesItsProperty);
    endDialog(dialog, 0);
    EXPECT_EQ(propertyAtDestroy, 42);
}

TEST_F(DialogRuns, PumpLoopRunsUntilAModelessDialogIsDestroyed) {
    DialogHandle main = createDialog(0, "Main", 0, 0, 200, 100, 0xC80800, 0);
    // Low in the window, as in the program's, where the centred Find dialog does not cover it.
    addControl(main, ControlKind::button, 125, "Find", 10, 80, 40, 14, 0, 0, buttonHandler);
    showModeless(main, nullptr);
    DialogHandle find = createDialog(main, "Find Material", 0, 0, 150, 50, 0xC00880, 0x88);
    addControl(find, ControlKind::button, 2, "&Cancel", 80, 30, 40, 14, 0, 0, recordAndEnd);
    showModeless(find, dialogHandler);
    // Only queues the clicks; they run inside pumpEvent below, which is why the loop has to
    // follow.
    runInEventLoop([&] {
        EXPECT_TRUE(isDialogEnabled(main)) << "a modeless dialog leaves its owner usable";
        click(main, 125);
        click(find, 2);
    });
    int rounds = 0;
    // This is the way a program waits for a modeless dialog: showModeless returns at once, so
    // events are pumped until the height drops to 0.
    while (dialogSize(find).height != 0) {
        pumpEvent();
        ++rounds;
    }
    // Had the clicks run while they were being queued, the dialog would be gone before the loop
    // and no round would be counted.
    EXPECT_GT(rounds, 0);
    // The main dialog has no handler, so its click leaves the button's entry alone. Button 2 ends
    // the Find dialog, whose handler therefore sees its destruction and not the command.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"button:273:125:0", "button:273:2:0", "dialog:2:0:0"}));
    endDialog(main, 0);
}

// Opens a modal dialog from within a command, so one event loop runs inside another. The line is
// recorded only after the inner showModal returns, which places the end of the nested run among
// the other calls.
int opensNestedModal(DialogHandle dialog, std::uint32_t, std::uint32_t, std::intptr_t) {
    DialogHandle notice = createDialog(dialog, "Notice", 0, 0, 150, 50, 0xC80880, 0);
    addControl(notice, ControlKind::button, 1, "&Ok", 55, 30, 40, 14, 0, 0, endWithSeven);
    int result = -1;
    showModal(notice, nullptr, &result);
    calls.push_back("nested ended with " + std::to_string(result));
    return 0;
}

TEST_F(DialogRuns, EndingTheOwnerEndsTheNestedModalRunToo) {
    DialogHandle main = createDialog(0, "Main", 0, 0, 200, 100, 0xC80800, 0);
    addControl(main, ControlKind::button, 126, "Delete", 10, 10, 40, 14, 0, 0, opensNestedModal);
    runInEventLoop([&] {
        // Registered before the click, because the click does not return until the nested run is
        // over.
        whenModalDialogAppears([&](DialogHandle notice) {
            EXPECT_EQ(activeModalDialog(), notice);
            // Ends the outer dialog from inside the inner loop. The notice goes with its owner,
            // the inner showModal returns, and then the outer one returns with 4.
            endDialog(main, 4);
        });
        click(findDialog("Main"), 126);
    });
    int result = -1;
    showModal(main, dialogHandler, &result);
    EXPECT_EQ(result, 4);
    // The destroy event of the main dialog comes during endDialog, before the nested run unwinds.
    // The nested result is -1 and not the 4 meant for the outer run, and command 126 is not passed
    // on to a dialog that is gone.
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog:2:0:0", "nested ended with -1"}));
    EXPECT_EQ(activeModalDialog(), 0u);
}

TEST_F(DialogRuns, MessageBoxesAreAnsweredAndReported) {
    struct Case {
        std::uint32_t style;
        std::string caption;
        std::string shownCaption;
    };
    // The second case has an empty caption, for which the box shows "Error"; the other captions
    // appear as given.
    const Case cases[] = {{0x10, "Velstrom - Korvathen", "Velstrom - Korvathen"},
                          {0x0, "", "Error"},
                          {0x2000, "Task", "Task"}};
    DialogHandle main = createDialog(0, "Main", 0, 0, 200, 100, 0xC80800, 0);
    addControl(main, ControlKind::textBox, 101, "", 10, 10, 100, 12, 0, 0, nullptr);
    showModeless(main, nullptr);
    for (const Case& c : cases) {
        MessageBoxSeen seen;
        bool mainEnabledDuring = true;
        // Runs inside the first box's loop, before its answer.
        runInEventLoop([&] { mainEnabledDuring = isDialogEnabled(main); });
        // One answer is queued for each of the two boxes below, in order. Passing nullptr answers
        // the second without a report, so what was seen stays that of the first box.
        whenMessageBoxAppears(&seen);
        whenMessageBoxAppears(nullptr);
        EXPECT_EQ(messageBox("Sorry - not found!", c.style, c.caption), 1);
        EXPECT_EQ(messageBox("Second\r\nline", c.style, c.caption), 1);
        EXPECT_EQ(seen.text, "Sorry - not found!");
        EXPECT_EQ(seen.caption, c.shownCaption);
        EXPECT_EQ(seen.style, c.style);
        EXPECT_FALSE(mainEnabledDuring);
        EXPECT_TRUE(isDialogEnabled(main));
        EXPECT_EQ(focusedControl(main), 101) << "the focus comes back after the box";
    }
    endDialog(main, 0);
}

TEST_F(DialogRuns, BeepsAreCounted) {
    // The counter may already stand above 0 from earlier tests in the same process, so only the
    // difference is checked.
    int before = beepCount();
    beep();
    beep();
    EXPECT_EQ(beepCount(), before + 2);
}
} // namespace
} // namespace velstrom
