// The Find dialog through the real widgets: typing a text, Find Next, the not-found message,
// the dialog beside a usable main window, and its ways to close.

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/main_window_session.h"
#include "ui/find_dialog.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

constexpr Colour kFindBackground = rgb(216, 255, 212);
// The Appearance box, field 11 (0-based), where the tests type their unstored edits.
constexpr int kAppearance = 112;

// Records 2 and 5 hold "steel", in different cases; Brass's name is padded to its full width
// before its composition.
std::vector<MaterialRecord> fiveMaterials() {
    std::vector<MaterialRecord> records;
    for (const char* name :
         {"Aluminium 6061", "Mild steel", "Brass", "Copper", "Stainless STEEL 304"}) {
        records.push_back(sampleRecord(name));
    }
    return records;
}

// Opens the Find dialog with the Find button and runs `steps` while it is open; the Find
// button's handler only returns once the dialog is gone, so the steps run inside its loop.
void withFindDialog(DialogHandle window, std::function<void(DialogHandle)> steps) {
    if (dialogSize(window).height == 0) {
        ADD_FAILURE() << "the main window is gone";
        return;
    }
    // Set when the steps ran; a script that no dialog's loop picked up must not run later, in
    // another test.
    auto ran = std::make_shared<bool>(false);
    runInEventLoop([steps, ran] {
        if (*ran) {
            return;
        }
        *ran = true;
        const DialogHandle find = findDialog(kFindDialogCaption);
        if (find == 0) {
            ADD_FAILURE() << "the Find button opened no \"Find Material\" dialog";
            return;
        }
        steps(find);
        endIfOpen(find);
    });
    click(window, mainWindowId::find);
    if (!*ran) {
        *ran = true;
        ADD_FAILURE() << "the Find button returned before its dialog was closed";
    }
}

void searchFor(DialogHandle find, std::string_view text) {
    clearText(find, findDialogId::text);
    typeText(find, findDialogId::text, text);
}

void stepTo(DialogHandle window, int index) {
    while (program().table.currentIndex < index && isEnabled(window, next)) {
        click(window, next);
    }
    while (program().table.currentIndex > index && isEnabled(window, prior)) {
        click(window, prior);
    }
}

enum class Press { click, enter };

// Find Next as the user presses it; the message box it showed, if any, answered with OK.
// Every press expects a box, so that one the test did not foresee fails the test instead of
// leaving it waiting for an answer.
std::optional<MessageBoxSeen> findNextShowing(DialogHandle find, Press press = Press::click) {
    MessageBoxSeen seen;
    whenMessageBoxAppears(&seen);
    if (press == Press::click) {
        click(find, findDialogId::findNext);
    } else {
        pressKey(find, Key::enter);
    }
    if (!allAnswersRan()) {
        return std::nullopt;
    }
    return seen;
}

// Find Next where a record is to be found (or nothing is to happen): no message.
void findNextQuietly(DialogHandle find, Press press = Press::click) {
    const std::optional<MessageBoxSeen> message = findNextShowing(find, press);
    EXPECT_FALSE(message.has_value()) << "message box: " << message->text;
}

// Find Next where nothing is to be found: the message it showed.
MessageBoxSeen findNextExpectingMessage(DialogHandle find) {
    const std::optional<MessageBoxSeen> message = findNextShowing(find);
    EXPECT_TRUE(message.has_value()) << "no message box";
    return message.value_or(MessageBoxSeen{});
}

// The Find button pressed while the dialog is open. A second dialog would run its own loop
// inside the click; the check queued here ends it, so that the test fails instead of hanging.
void pressFindAgain(DialogHandle window, DialogHandle find) {
    runInEventLoop([find] {
        const DialogHandle newest = findDialog(kFindDialogCaption);
        if (newest != 0 && newest != find) {
            ADD_FAILURE() << "a second Find dialog opened";
            click(newest, findDialogId::cancel);
        }
    });
    click(window, mainWindowId::find);
    processEvents();
}

class FindDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { writeDataFile(folder, dataFileBytes(records)); }

    TempFolder folder;
    std::vector<MaterialRecord> records = fiveMaterials();
};

TEST_F(FindDialogTest, FindNextWalksOnFromTheCurrentRecordAndWrapsAround) {
    runProgramWith([&](DialogHandle window) {
        stepTo(window, 3);
        withFindDialog(window, [&](DialogHandle find) {
            struct Step {
                const char* typed;
                int expected;
            };
            const Step steps[] = {
                {"steel", 5},     // records 2 and 5 hold it; 3 is current
                {"steel", 2},     // on from 5: past the end and round to 2
                {"steel", 5},     //
                {"stainless", 5}, // only in the current record: shown again
                {"aluminium", 1}, // the search after the last record starts at 1
                {"COPPER", 4},    // any case finds any case
                {"notes", 5},     // every record's notes hold it: the next one
            };
            for (const Step& step : steps) {
                SCOPED_TRACE(step.typed);
                searchFor(find, step.typed);
                findNextQuietly(find);
                const int n = step.expected;
                EXPECT_EQ(controlText(window, counter), std::to_string(n) + " / 5");
                EXPECT_EQ(controlText(window, materialName), fieldText(records[n - 1], 0));
                EXPECT_EQ(isEnabled(window, prior), n > 1);
                EXPECT_EQ(isEnabled(window, next), n < 5);
                EXPECT_FALSE(isEnabled(window, add));
                EXPECT_FALSE(isEnabled(window, update));
                EXPECT_EQ(recordBytes(program().recordOnView), recordBytes(records[n - 1]));
            }
        });
    });
    EXPECT_FALSE(program().table.modified);
    EXPECT_EQ(dataFileAfterRun(folder), dataFileBytes(records));
}

TEST_F(FindDialogTest, SpacesAroundTheTextAreDroppedAndInnerSpacesCount) {
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            searchFor(find, "   brass composition  ");
            findNextQuietly(find);
            EXPECT_EQ(controlText(window, counter), "3 / 5");

            // The name's field is 64 bytes wide: its padding joins it to the composition.
            stepTo(window, 1);
            searchFor(find, "brass" + std::string(59, ' ') + "brass comp");
            findNextQuietly(find);
            EXPECT_EQ(controlText(window, counter), "3 / 5");

            stepTo(window, 1);
            searchFor(find, "brass  composition");
            const MessageBoxSeen seen = findNextExpectingMessage(find);
            EXPECT_EQ(seen.text, "Sorry - not found!");
            EXPECT_EQ(controlText(window, counter), "1 / 5");
        });
    });
}

TEST_F(FindDialogTest, TextOfSpacesOnlySearchesNothing) {
    runProgramWith([&](DialogHandle window) {
        typeText(window, kAppearance, " edited");
        withFindDialog(window, [&](DialogHandle find) {
            searchFor(find, "    ");
            findNextQuietly(find);
            findNextQuietly(find, Press::enter);
            EXPECT_EQ(controlText(window, counter), "1 / 5");
            EXPECT_TRUE(isEnabled(window, update)) << "the edit is still there";
            EXPECT_EQ(program().searchText, "");
        });
    });
}

TEST_F(FindDialogTest, NoMatchShowsTheMessageAndKeepsTheUnstoredEdit) {
    runProgramWith([&](DialogHandle window) {
        stepTo(window, 2);
        typeText(window, kAppearance, " typed");
        const std::string typed = fieldText(records[1], 11) + " typed";
        withFindDialog(window, [&](DialogHandle find) {
            searchFor(find, "titanium");
            const MessageBoxSeen seen = findNextExpectingMessage(find);
            EXPECT_EQ(seen.text, "Sorry - not found!");
            EXPECT_EQ(seen.caption, "Velstrom - Korvathen");
            EXPECT_EQ(seen.style, 0x10u);
            EXPECT_EQ(controlText(window, counter), "2 / 5");
            EXPECT_EQ(controlText(window, kAppearance), typed);
            EXPECT_TRUE(isEnabled(window, add));
            EXPECT_TRUE(isEnabled(window, update));

            // Text typed into the form is not searched; the stored record is.
            searchFor(find, "typed");
            EXPECT_EQ(findNextExpectingMessage(find).text, "Sorry - not found!");

            // A hit drops the edit without a question.
            searchFor(find, "copper");
            findNextQuietly(find);
            EXPECT_EQ(controlText(window, counter), "4 / 5");
            EXPECT_EQ(controlText(window, kAppearance), fieldText(records[3], 11));
            EXPECT_FALSE(isEnabled(window, add));
            EXPECT_FALSE(isEnabled(window, update));
            stepTo(window, 2);
            EXPECT_EQ(controlText(window, kAppearance), fieldText(records[1], 11));
        });
    });
    EXPECT_FALSE(program().table.modified);
    EXPECT_EQ(dataFileAfterRun(folder), dataFileBytes(records));
}

TEST_F(FindDialogTest, OnlyTheLettersAToZIgnoreCase) {
    records = {sampleRecord("Plain"), sampleRecord("Fil\xE9 d'acier"), sampleRecord("Last")};
    writeDataFile(folder, dataFileBytes(records));
    struct Case {
        const char* typed;
        bool found;
    };
    const Case cases[] = {
        {"FIL\xE9 D'ACIER", true},
        {"fil\xE9", true},
        {"FIL\xC9", false}, // é is not É
        {"d`acier", false}, // ' and ` are not letters
    };
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.typed);
                stepTo(window, 1);
                searchFor(find, c.typed);
                if (c.found) {
                    findNextQuietly(find);
                    EXPECT_EQ(controlText(window, counter), "2 / 3");
                } else {
                    EXPECT_EQ(findNextExpectingMessage(find).text, "Sorry - not found!");
                    EXPECT_EQ(controlText(window, counter), "1 / 3");
                }
            }
        });
    });
}

TEST_F(FindDialogTest, TheTextIsOfferedAgainAtReopeningAndEmptyAtProgramStart) {
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            EXPECT_EQ(controlText(find, findDialogId::text), "");
            searchFor(find, "  stainless steel ");
        });
        withFindDialog(window, [&](DialogHandle find) {
            EXPECT_EQ(controlText(find, findDialogId::text), "stainless steel");
            findNextQuietly(find);
            EXPECT_EQ(controlText(window, counter), "5 / 5");
            // The text is cut to 1023 characters.
            searchFor(find, std::string(1030, 'x'));
        });
        withFindDialog(window, [&](DialogHandle find) {
            EXPECT_EQ(controlText(find, findDialogId::text), std::string(1023, 'x'));
        });
    });
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            EXPECT_EQ(controlText(find, findDialogId::text), "");
        });
    });
}

TEST_F(FindDialogTest, PressingFindAgainOnlyFocusesFindNext) {
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            EXPECT_EQ(focusedControl(find), findDialogId::text);
            pressFindAgain(window, find);
            EXPECT_EQ(findDialog(kFindDialogCaption), find) << "no second dialog";
            EXPECT_EQ(focusedControl(find), findDialogId::findNext);
            // The dialog still works, from its one Find button's handler.
            searchFor(find, "copper");
            findNextQuietly(find, Press::enter);
            EXPECT_EQ(controlText(window, counter), "4 / 5");
            click(find, findDialogId::cancel);
            EXPECT_EQ(findDialog(kFindDialogCaption), 0u);
        });
        // Once closed, the Find button opens it again.
        withFindDialog(window, [](DialogHandle find) { click(find, findDialogId::cancel); });
    });
}

TEST_F(FindDialogTest, TheMainWindowStaysUsableWhileTheDialogIsOpen) {
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            EXPECT_TRUE(isDialogEnabled(window));
            click(window, next);
            click(window, next);
            EXPECT_EQ(controlText(window, counter), "3 / 5");
            // Find Next goes on from the record the user browsed to.
            searchFor(find, "steel");
            findNextQuietly(find);
            EXPECT_EQ(controlText(window, counter), "5 / 5");
            click(window, prior);
            EXPECT_EQ(controlText(window, counter), "4 / 5");
            // An edit stored in the main window is searched at the next Find Next.
            typeText(window, kAppearance, " with nickel");
            click(window, update);
            stepTo(window, 1);
            searchFor(find, "with nickel");
            findNextQuietly(find);
            EXPECT_EQ(controlText(window, counter), "4 / 5");
        });
    });
    EXPECT_TRUE(program().table.modified);
}

TEST_F(FindDialogTest, EnterFindsNextAndEscOrCancelCloseTheDialog) {
    struct Way {
        const char* name;
        std::function<void(DialogHandle)> close;
    };
    const Way ways[] = {
        {"Cancel", [](DialogHandle find) { click(find, findDialogId::cancel); }},
        {"Esc", [](DialogHandle find) { pressKey(find, Key::escape); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        runProgramWith([&](DialogHandle window) {
            DialogHandle seen = 0;
            withFindDialog(window, [&](DialogHandle find) {
                seen = find;
                searchFor(find, "steel");
                findNextQuietly(find, Press::enter);
                EXPECT_EQ(controlText(window, counter), "2 / 5");
                way.close(find);
                EXPECT_EQ(dialogSize(find).height, 0) << "the dialog is gone";
            });
            EXPECT_EQ(dialogSize(seen).height, 0);
            EXPECT_EQ(findDialog(kFindDialogCaption), 0u);
            EXPECT_EQ(controlText(window, counter), "2 / 5");
            // The main window goes on as before.
            click(window, next);
            EXPECT_EQ(controlText(window, counter), "3 / 5");
        });
    }
}

TEST_F(FindDialogTest, ClosingTheMainWindowEndsTheDialogAndTheProgramSaves) {
    struct Way {
        const char* name;
        std::function<void(DialogHandle)> close;
    };
    const Way ways[] = {
        {"close box", [](DialogHandle window) { clickCloseBox(window); }},
        {"Close button", [](DialogHandle window) { click(window, close); }},
        {"File > Close", [](DialogHandle window) { chooseMenuItem(window, "&File", "&Close"); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const TempFolder runFolder;
        writeDataFile(runFolder, dataFileBytes(records));
        DialogHandle openFind = 0;
        runProgramWith([&](DialogHandle window) {
            withFindDialog(window, [&](DialogHandle find) {
                openFind = find;
                // Brass (3) becomes "Aaa brass": first after sorting.
                searchFor(find, "brass");
                findNextQuietly(find);
                clearText(window, materialName);
                typeText(window, materialName, "Aaa brass");
                click(window, update);
                way.close(window);
                EXPECT_EQ(dialogSize(window).height, 0);
                EXPECT_EQ(dialogSize(find).height, 0);
            });
        });
        EXPECT_EQ(dialogSize(openFind).height, 0);
        MaterialRecord renamed = records[2];
        setField(renamed, 0, "Aaa brass");
        const std::vector<MaterialRecord> sorted = {renamed, records[0], records[3], records[1],
                                                    records[4]};
        EXPECT_EQ(dataFileAfterRun(runFolder), dataFileBytes(sorted));
    }
}

TEST_F(FindDialogTest, TheDialogStaysUsableWhenTheTableEmpties) {
    records = {sampleRecord("Mild steel")};
    writeDataFile(folder, dataFileBytes(records));
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            searchFor(find, "steel");
            findNextQuietly(find);
            EXPECT_EQ(controlText(window, counter), "1 / 1");

            whenModalDialogAppears([](DialogHandle question) { click(question, kOkCommand); });
            click(window, remove);
            EXPECT_EQ(controlText(window, counter), "0 / 0");
            EXPECT_FALSE(isEnabled(window, mainWindowId::find));

            const MessageBoxSeen seen = findNextExpectingMessage(find);
            EXPECT_EQ(seen.text, "Sorry - not found!");
            EXPECT_EQ(controlText(window, counter), "0 / 0");
            EXPECT_EQ(controlText(window, materialName), "");
        });
    });
    EXPECT_EQ(dataFileAfterRun(folder), "");
}

TEST_F(FindDialogTest, LooksAndBehavesAsASmallToolWindowOverTheMainWindow) {
    runProgramWith([&](DialogHandle window) {
        withFindDialog(window, [&](DialogHandle find) {
            const WindowTraits traits = windowTraits(find);
            EXPECT_TRUE(traits.topmost);
            EXPECT_TRUE(traits.toolWindow);
            EXPECT_FALSE(traits.hasCloseBox);
            EXPECT_FALSE(traits.resizable);
            EXPECT_FALSE(traits.hasMinimiseOrMaximise);
            EXPECT_EQ(traits.owner, window);

            EXPECT_EQ(backgroundColour(find, kTheDialog), kFindBackground);
            EXPECT_EQ(textColour(find, -1), rgb(0, 0, 255));
            EXPECT_EQ(backgroundColour(find, -1), kTransparent);
            EXPECT_EQ(controlText(find, -1), "Find &Text:");
            EXPECT_EQ(controlText(find, findDialogId::findNext), "&Find Next");
            EXPECT_EQ(controlText(find, findDialogId::cancel), "&Cancel");

            // Sizes in dialog units of the dialog font.
            const DialogBase base = dialogBaseUnits();
            struct Placed {
                int id, x, y, width, height;
            };
            const Placed placed[] = {
                {-1, 1, 7, 20, 28},
                {findDialogId::text, 30, 7, 110, 14},
                {findDialogId::findNext, 30, 30, 40, 14},
                {findDialogId::cancel, 80, 30, 40, 14},
            };
            for (const Placed& p : placed) {
                SCOPED_TRACE(p.id);
                const Rect rect = controlRect(find, p.id);
                EXPECT_NEAR(rect.x, p.x * base.x / 4, 1);
                EXPECT_NEAR(rect.y, p.y * base.y / 8, 1);
                EXPECT_NEAR(rect.width, p.width * base.x / 4, 1);
                EXPECT_NEAR(rect.height, p.height * base.y / 8, 1);
            }
            const Rect client = clientRect(find);
            EXPECT_NEAR(client.width, 150 * base.x / 4, 1);
            EXPECT_NEAR(client.height, 50 * base.y / 8, 1);
            const Rect screen = screenRect();
            EXPECT_NEAR(client.x + client.width / 2, screen.x + screen.width / 2, 2);
            EXPECT_NEAR(client.y + client.height / 2, screen.y + screen.height / 2, 20);

            // Find Next is the default button but no tab stop: Tab goes between the box and
            // Cancel.
            EXPECT_EQ(focusedControl(find), findDialogId::text);
            pressKey(find, Key::tab);
            EXPECT_EQ(focusedControl(find), findDialogId::cancel);
            pressKey(find, Key::tab);
            EXPECT_EQ(focusedControl(find), findDialogId::text);
            // The label's mnemonic leads to the box.
            pressKey(find, Key::tab);
            pressAlt(find, 't');
            EXPECT_EQ(focusedControl(find), findDialogId::text);
        });
    });
}

// A modal window takes the input of every window of the program, the Find dialog included, and
// opens above it: Find Next pressed while the delete question is up must not change the record
// the question is about.
TEST_F(FindDialogTest, ModalWindowsTakeTheDialogsInputAndOpenAboveIt) {
    records = {sampleRecord("Brass"), sampleRecord("Copper"), sampleRecord("Zinc")};
    writeDataFile(folder, dataFileBytes(records));
    runProgramWith([&](DialogHandle window) {
        stepTo(window, 3);
        withFindDialog(window, [&](DialogHandle find) {
            searchFor(find, "brass");
            bool findTookInput = true;
            bool questionOnTop = false;
            whenModalDialogAppears([&](DialogHandle question) {
                findTookInput = isDialogEnabled(find);
                questionOnTop = windowTraits(question).topmost;
                if (!runsOnWindows()) {
                    // Linux only: on Windows the question lies on top of Find Next, button over
                    // button, and a real click there answers the question.
                    click(find, findDialogId::findNext);
                }
                pressKey(find, Key::enter);
                EXPECT_EQ(controlText(window, counter), "3 / 3") << "Zinc is still on view";
                click(question, kOkCommand);
            });
            click(window, remove);
            EXPECT_TRUE(allAnswersRan());
            EXPECT_FALSE(findTookInput);
            EXPECT_TRUE(questionOnTop);
            EXPECT_EQ(controlText(window, counter), "2 / 2");
            EXPECT_TRUE(isDialogEnabled(find)) << "usable again once the question is answered";

            // The not-found message is on top too, and the Find dialog waits for it.
            searchFor(find, "zinc");
            const MessageBoxSeen seen = findNextExpectingMessage(find);
            EXPECT_EQ(seen.text, "Sorry - not found!");
            EXPECT_TRUE(seen.staysOnTop);
            EXPECT_TRUE(seen.dialogsTakingInput.empty());
            EXPECT_TRUE(isDialogEnabled(find));
            EXPECT_TRUE(isDialogEnabled(window));
        });
    });
    EXPECT_EQ(dataFileAfterRun(folder), dataFileBytes({records[0], records[1]}));
}

} // namespace
} // namespace velstrom::testing
