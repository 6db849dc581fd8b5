// The program's windows under openbox: the hints they give the window manager (buttons, type,
// size, staying on top), where it stacks the modal windows, what the closing it offers does, and
// the menu bar's keys as the X server delivers them.
//
// Openbox reads the Motif hints for moving and resizing but, by its own rule, never lets them
// take the minimise or close button away: it offers those on every window with a title bar.
// The tests therefore check what the windows ask for, what openbox grants of it, and that the
// close it adds to the Find dialog does what the dialog's Cancel does.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/main_window_session.h"
#include "tests/wm/x_properties.h"
#include "ui/find_dialog.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr std::uint32_t kFunctionsGiven = 0x1;
constexpr std::uint32_t kFunctionMinimise = 0x8;
constexpr std::uint32_t kFunctionMaximise = 0x10;
constexpr std::uint32_t kFunctionClose = 0x20;

bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= milliseconds) {
            return false;
        }
        processEvents(10);
    }
    return true;
}

// A click as the X server sees one (through its test extension): the window manager knows that
// the user acted, and gives the window that opens on it the focus, as on a real desktop. An
// event put straight into the toolkit would leave the window manager thinking that a window
// opened by itself, which it keeps out of the way.
void clickOnScreen(DialogHandle dialog, int id) {
    // Counted from the window itself, which the window manager may have moved meanwhile.
    const Rect window = windowRect(dialog);
    const Rect client = clientRect(dialog);
    const Rect control = controlRect(dialog, id);
    const std::string command =
        "xdotool mousemove --sync --window " + std::to_string(nativeWindowOf(dialog)) + " " +
        std::to_string(client.x - window.x + control.x + control.width / 2) + " " +
        std::to_string(client.y - window.y + control.y + control.height / 2) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    processEvents(50);
}

// Keys as the X server sees them, to whichever window has the focus.
void typeOnScreen(const std::string& keys) {
    const std::string command = "xdotool key --delay 20 " + keys;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    processEvents(50);
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + " ";
    }
    return text;
}

class WindowManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.connected()) << "no X server";
        writeDataFile(folder, dataFileBytes({sampleRecord("Brass"), sampleRecord("Copper"),
                                             sampleRecord("Zinc")}));
    }

    // The window manager has taken the window on once it has said what may be done with it.
    bool managed(std::uint64_t window) {
        return waitUntil([&] {
            return !x.values(static_cast<std::uint32_t>(window), "_NET_WM_ALLOWED_ACTIONS").empty();
        });
    }

    std::vector<std::string> allowed(std::uint64_t window) {
        return x.atomNames(static_cast<std::uint32_t>(window), "_NET_WM_ALLOWED_ACTIONS");
    }

    std::uint32_t functions(std::uint64_t window) {
        const std::vector<std::uint32_t> hints =
            x.values(static_cast<std::uint32_t>(window), "_MOTIF_WM_HINTS");
        EXPECT_GE(hints.size(), 3u) << "no Motif hints";
        if (hints.size() < 3 || !(hints[0] & kFunctionsGiven)) {
            return 0xFFFFFFFF; // every function
        }
        return hints[1];
    }

    // Lower first, as the window manager stacks them.
    int stackingPlace(std::uint64_t window) {
        const std::vector<std::uint32_t> stack = x.values(x.root(), "_NET_CLIENT_LIST_STACKING");
        const auto found = std::find(stack.begin(), stack.end(), window);
        return found == stack.end() ? -1 : static_cast<int>(found - stack.begin());
    }

    XProperties x;
    TempFolder folder;
};

// Runs `steps` while the Find dialog, opened with the Find button, is up; then closes it.
void withFindDialog(DialogHandle window, const std::function<void(DialogHandle)>& steps) {
    auto ran = std::make_shared<bool>(false);
    runInEventLoop([steps, ran] {
        *ran = true;
        const DialogHandle find = findDialog(kFindDialogCaption);
        if (find == 0) {
            ADD_FAILURE() << "no Find dialog";
            return;
        }
        steps(find);
        endIfOpen(find);
    });
    click(window, mainWindowId::find);
    EXPECT_TRUE(*ran);
}

TEST_F(WindowManagerTest, TheWindowsAskForNoButtonsTheirStylesLeaveOut) {
    runProgramWith([&](DialogHandle window) {
        const std::uint64_t main = nativeWindowOf(window);
        ASSERT_TRUE(managed(main));
        // A caption with a system menu and close box; no minimise or maximise; fixed size.
        const std::uint32_t mainFunctions = functions(main);
        EXPECT_TRUE(mainFunctions & kFunctionClose);
        EXPECT_FALSE(mainFunctions & kFunctionMinimise);
        EXPECT_FALSE(mainFunctions & kFunctionMaximise);
        const std::vector<std::string> mainAllowed = allowed(main);
        EXPECT_TRUE(contains(mainAllowed, "_NET_WM_ACTION_CLOSE")) << joined(mainAllowed);
        EXPECT_FALSE(contains(mainAllowed, "_NET_WM_ACTION_MAXIMIZE_HORZ")) << joined(mainAllowed);
        EXPECT_FALSE(contains(mainAllowed, "_NET_WM_ACTION_MAXIMIZE_VERT")) << joined(mainAllowed);
        EXPECT_FALSE(contains(mainAllowed, "_NET_WM_ACTION_RESIZE")) << joined(mainAllowed);

        withFindDialog(window, [&](DialogHandle find) {
            const std::uint64_t tool = nativeWindowOf(find);
            ASSERT_TRUE(managed(tool));
            // A caption without a system menu: no close box, and no other button either.
            const std::uint32_t toolFunctions = functions(tool);
            EXPECT_FALSE(toolFunctions & kFunctionClose);
            EXPECT_FALSE(toolFunctions & kFunctionMinimise);
            EXPECT_FALSE(toolFunctions & kFunctionMaximise);
            EXPECT_TRUE(
                contains(x.atomNames(static_cast<std::uint32_t>(tool), "_NET_WM_WINDOW_TYPE"),
                         "_NET_WM_WINDOW_TYPE_UTILITY"));
            EXPECT_TRUE(contains(x.atomNames(static_cast<std::uint32_t>(tool), "_NET_WM_STATE"),
                                 "_NET_WM_STATE_ABOVE"))
                << "the Find dialog stays on top";
            const std::vector<std::string> toolAllowed = allowed(tool);
            EXPECT_FALSE(contains(toolAllowed, "_NET_WM_ACTION_MAXIMIZE_HORZ"))
                << joined(toolAllowed);
            EXPECT_FALSE(contains(toolAllowed, "_NET_WM_ACTION_RESIZE")) << joined(toolAllowed);
        });
    });
}

// The delete question and the not-found message open above the Find dialog, which stays on
// top of everything else, as the window manager stacks them.
TEST_F(WindowManagerTest, ModalWindowsOpenAboveTheFindDialog) {
    runProgramWith([&](DialogHandle window) {
        click(window, next);
        click(window, next);
        withFindDialog(window, [&](DialogHandle find) {
            const std::uint64_t tool = nativeWindowOf(find);
            ASSERT_TRUE(managed(tool));
            bool questionAbove = false;
            bool questionShown = false;
            whenModalDialogAppears([&](DialogHandle question) {
                questionShown = true;
                const std::uint64_t asked = nativeWindowOf(question);
                questionAbove = managed(asked) && waitUntil([&] {
                                    return stackingPlace(asked) > stackingPlace(tool) &&
                                           stackingPlace(tool) >= 0;
                                });
                const std::vector<std::uint32_t> owner =
                    x.values(static_cast<std::uint32_t>(asked), "WM_TRANSIENT_FOR");
                EXPECT_EQ(owner, std::vector<std::uint32_t>{static_cast<std::uint32_t>(
                                     nativeWindowOf(window))})
                    << "the question still belongs to the main window";
                // The close the window manager offers on the main window does nothing now.
                x.askToClose(static_cast<std::uint32_t>(nativeWindowOf(window)));
                processEvents(200);
                EXPECT_NE(dialogSize(window).height, 0);
                click(question, kCancelCommand);
            });
            clickOnScreen(window, remove);
            // The click comes through the X server: it may take a moment under load.
            EXPECT_TRUE(waitUntil([&] { return questionShown; }));
            EXPECT_TRUE(questionAbove) << "the delete question opened beneath the Find dialog";

            bool messageAbove = false;
            bool told = false;
            MessageBoxSeen seen;
            answerNextMessageBox(&seen, kOkPressed, [&] {
                told = true;
                messageAbove = managed(seen.nativeWindow) && waitUntil([&] {
                                   return stackingPlace(seen.nativeWindow) > stackingPlace(tool);
                               });
            });
            clearText(find, findDialogId::text);
            typeText(find, findDialogId::text, "titanium");
            clickOnScreen(find, findDialogId::findNext);
            EXPECT_TRUE(waitUntil([&] { return told; }));
            EXPECT_TRUE(allAnswersRan());
            EXPECT_EQ(seen.text, "Sorry - not found!");
            EXPECT_TRUE(messageAbove) << "the message opened beneath the Find dialog";
        });
        EXPECT_EQ(controlText(window, counter), "3 / 3");
    });
}

// Openbox puts a close button on the Find dialog all the same; it does what Cancel does.
TEST_F(WindowManagerTest, TheCloseTheWindowManagerAddsToTheFindDialogActsAsCancel) {
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            ASSERT_TRUE(managed(nativeWindowOf(find)));
            x.askToClose(static_cast<std::uint32_t>(nativeWindowOf(find)));
            EXPECT_TRUE(waitUntil([&] { return dialogSize(find).height == 0; }));
            EXPECT_NE(dialogSize(window).height, 0) << "the main window stays";
        });
        click(window, next);
        EXPECT_EQ(controlText(window, counter), "2 / 3");
    });
}

// F10 and Alt alone take real keys from the X server to the menu bar, as on Windows.
TEST_F(WindowManagerTest, F10AndAltAloneReachTheMenuBarWithRealKeys) {
    runProgramWith([&](DialogHandle window) {
        clickOnScreen(window, materialName);
        ASSERT_TRUE(waitUntil([&] { return focusedControl(window) == materialName; }));
        for (const char* key : {"F10", "alt"}) {
            SCOPED_TRACE(key);
            typeOnScreen(key);
            EXPECT_TRUE(waitUntil([&] { return menuState(window).highlighted == "&File"; }));
            typeOnScreen("f");
            EXPECT_TRUE(waitUntil([&] { return menuState(window).openPopup == "&File"; }));
            typeOnScreen("Escape");
            EXPECT_TRUE(waitUntil([&] { return menuState(window).openPopup.empty(); }));
            EXPECT_TRUE(menuState(window).active) << "the first Esc closes only the menu";
            typeOnScreen("Escape");
            EXPECT_TRUE(waitUntil([&] { return !menuState(window).active; }));
            EXPECT_NE(dialogSize(window).height, 0) << "Esc in the menu keeps the window";
            EXPECT_EQ(focusedControl(window), materialName);
        }
        typeOnScreen("alt+f");
        EXPECT_TRUE(waitUntil([&] { return focusedControl(window) == 103; }))
            << "Alt+F goes to the Cost Factor box";
        EXPECT_EQ(menuState(window).openPopup, "");
    });
}

} // namespace
} // namespace velstrom::testing
