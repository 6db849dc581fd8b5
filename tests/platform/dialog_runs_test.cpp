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

std::string describe(const char* who, std::uint32_t code, std::uint32_t first) {
    return std::string(who) + ":" + std::to_string(code) + ":" + std::to_string(commandId(first)) +
           ":" + std::to_string(commandNotification(first));
}

int dialogHandler(DialogHandle, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    calls.push_back(describe("dialog", code, first));
    return 0;
}

int buttonHandler(DialogHandle, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    calls.push_back(describe("button", code, first));
    return 0;
}

int recordAndEnd(DialogHandle dialog, std::uint32_t code, std::uint32_t first, std::intptr_t) {
    calls.push_back(describe("button", code, first));
    endDialog(dialog, 0);
    return 0;
}

int endWithSeven(DialogHandle dialog, std::uint32_t, std::uint32_t, std::intptr_t) {
    endDialog(dialog, 7);
    return 0;
}

class DialogRuns : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
    void TearDown() override { EXPECT_TRUE(allAnswersRan()); }
};

TEST_F(DialogRuns, ModalRunDisablesOwnerAndEndsWithTheButtonsResult) {
    DialogHandle owner = createDialog(0, "Owner", 0, 0, 200, 100, 0xC80800, 0);
    ASSERT_NE(owner, 0u);
    ASSERT_TRUE(showModeless(owner, dialogHandler));
    DialogHandle box = createDialog(owner, "Box", 0, 0, 100, 50, 0xC80880, 0);
    ASSERT_TRUE(addControl(box, ControlKind::button, 5, "&Go", 10, 10, 40, 14, 0, 0, endWithSeven));
    bool ownerEnabledDuring = true;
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
    EXPECT_EQ(calls,
              (std::vector<std::string>{"dialog:273:101:1024", "dialog:273:101:1024",
                                        "dialog:273:205:0", "button:273:2:0", "dialog:2:0:0"}));
}

} // namespace
} // namespace velstrom
