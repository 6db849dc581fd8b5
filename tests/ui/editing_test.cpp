// Prior, Next, Add, Update and Delete through the main window, with the notice that refuses a
// nameless record and the question that guards Delete.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/readable_colours.h"

#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

class EditingTest : public ::testing::Test {
  protected:
    TempFolder folder;
};

void stepTo(DialogHandle window, int index) {
    while (program().table.currentIndex < index) {
        click(window, next);
    }
    while (program().table.currentIndex > index) {
        click(window, prior);
    }
}

void expectFormShows(DialogHandle window, const MaterialRecord& record) {
    for (int field = 0; field < kFieldCount; ++field) {
        EXPECT_EQ(controlText(window, 101 + field), shownText(record, field)) << "field " << field;
    }
}

TEST_F(EditingTest, PriorAndNextStepThroughTheRecordsAndDropUnstoredEdits) {
    const std::vector<MaterialRecord> records = namedRecords(3);
    writeDataFile(folder, dataFileBytes(records));
    runProgramWith([&](DialogHandle window) {
        struct Step {
            int button;
            std::string counter;
            bool prior, next;
        };
        const Step steps[] = {
            {next, "2 / 3", true, true},
            {next, "3 / 3", true, false},
            {prior, "2 / 3", true, true},
            {prior, "1 / 3", false, true},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.counter);
            typeText(window, 103, "9");
            click(window, step.button);
            EXPECT_EQ(controlText(window, counter), step.counter);
            EXPECT_EQ(isEnabled(window, prior), step.prior);
            EXPECT_EQ(isEnabled(window, next), step.next);
            EXPECT_FALSE(isEnabled(window, add));
            EXPECT_FALSE(isEnabled(window, update));
            expectFormShows(window, records[program().table.currentIndex - 1]);
        }
    });
    EXPECT_FALSE(program().table.modified);
    EXPECT_EQ(dataFileAfterRun(folder), dataFileBytes(records));
}

TEST_F(EditingTest, AddStoresTheFormAsANewLastRecordAndLeavesTheShownOneAlone) {
    const std::vector<MaterialRecord> records = namedRecords(10);
    writeDataFile(folder, dataFileBytes(records));
    runProgramWith([&](DialogHandle window) {
        stepTo(window, 5);
        typeText(window, 113, " alloyed");
        click(window, add);
        EXPECT_EQ(controlText(window, counter), "11 / 11");
        EXPECT_FALSE(isEnabled(window, next));
        EXPECT_TRUE(isEnabled(window, prior));
        EXPECT_FALSE(isEnabled(window, add));
        EXPECT_FALSE(isEnabled(window, update));
        EXPECT_EQ(recordBytes(readSlot(program().table, 5)), recordBytes(records[4]));
        MaterialRecord added = records[4];
        setField(added, 12, fieldText(records[4], 12) + " alloyed");
        EXPECT_EQ(recordBytes(readSlot(program().table, 11)), recordBytes(added));
        EXPECT_EQ(recordBytes(program().recordOnView), recordBytes(added));
    });
}

TEST_F(EditingTest, UpdateReplacesTheRecordOnViewInPlace) {
    const std::vector<MaterialRecord> records = namedRecords(10);
    writeDataFile(folder, dataFileBytes(records));
    runProgramWith([&](DialogHandle window) {
        stepTo(window, 5);
        clearText(window, 105);
        typeText(window, 105, "7850");
        click(window, update);
        EXPECT_EQ(controlText(window, counter), "5 / 10");
        EXPECT_EQ(program().table.count, 10);
        EXPECT_FALSE(isEnabled(window, update));
        MaterialRecord updated = records[4];
        setField(updated, 4, "7850");
        EXPECT_EQ(recordBytes(readSlot(program().table, 5)), recordBytes(updated));
        EXPECT_EQ(recordBytes(readSlot(program().table, 6)), recordBytes(records[5]));
    });
}

TEST_F(EditingTest, AddOrUpdateOnAnEmptyTableCreatesTheFirstRecord) {
    for (int button : {add, update}) {
        SCOPED_TRACE(button == add ? "Add" : "Update");
        TempFolder run;
        runProgramWith([&](DialogHandle window) {
            typeText(window, materialName, "Titanium");
            click(window, button);
            EXPECT_EQ(controlText(window, counter), "1 / 1");
            EXPECT_FALSE(isEnabled(window, prior));
            EXPECT_FALSE(isEnabled(window, next));
            EXPECT_TRUE(isEnabled(window, find));
            EXPECT_TRUE(isEnabled(window, remove));
        });
        MaterialRecord expected{};
        for (int field = 0; field < kFieldCount; ++field) {
            setField(expected, field, field == 0 ? "Titanium" : "");
        }
        EXPECT_EQ(dataFileAfterRun(run), recordBytes(expected));
    }
}

enum class NoticeClose { okButton, enter, closeBox };

TEST_F(EditingTest, AnEmptyNameBringsTheNoticeAndKeepsTheForm) {
    const std::vector<MaterialRecord> records = namedRecords(2);
    for (NoticeClose way : {NoticeClose::okButton, NoticeClose::enter, NoticeClose::closeBox}) {
        SCOPED_TRACE("way " + std::to_string(static_cast<int>(way)));
        TempFolder run;
        writeDataFile(run, dataFileBytes(records));
        runProgramWith([&](DialogHandle window) {
            for (int button : {add, update}) {
                clearText(window, materialName);
                typeText(window, 103, "9");
                const std::string costFactor = controlText(window, 103);
                const int beepsBefore = beepCount();
                whenModalDialogAppears([&](DialogHandle notice) {
                    EXPECT_EQ(beepCount(), beepsBefore + 1);
                    EXPECT_FALSE(isDialogEnabled(window));
                    EXPECT_EQ(windowTraits(notice).owner, window);
                    EXPECT_EQ(controlText(notice, -1), "You must specify a Material Name!");
                    EXPECT_EQ(controlText(notice, 1), "&Ok");
                    // Red, deepened just enough that the white text reads at 4.5:1.
                    const Colour red = backgroundColour(notice, kTheDialog);
                    EXPECT_EQ(red & 0xFFFF00, 0);
                    EXPECT_GE(red & 0xFF, 230);
                    EXPECT_GE(contrastRatio(rgb(255, 255, 255), red), kTextContrast);
                    EXPECT_EQ(textColour(notice, -1), rgb(255, 255, 255));
                    EXPECT_EQ(backgroundColour(notice, -1), kTransparent);
                    // Esc has no cancel command to reach here.
                    pressKey(notice, Key::escape);
                    processEvents();
                    EXPECT_NE(dialogSize(notice).height, 0) << "Esc leaves the notice up";
                    switch (way) {
                    case NoticeClose::okButton:
                        click(notice, 1);
                        break;
                    case NoticeClose::enter:
                        pressKey(notice, Key::enter);
                        break;
                    case NoticeClose::closeBox:
                        clickCloseBox(notice);
                        break;
                    }
                    processEvents();
                    EXPECT_EQ(dialogSize(notice).height, 0);
                    endIfOpen(notice);
                });
                click(window, button);
                EXPECT_TRUE(allAnswersRan());
                EXPECT_TRUE(isDialogEnabled(window));
                EXPECT_EQ(focusedControl(window), materialName);
                EXPECT_EQ(controlText(window, materialName), "");
                EXPECT_EQ(controlText(window, 103), costFactor);
                EXPECT_TRUE(isEnabled(window, add));
                EXPECT_TRUE(isEnabled(window, update));
                EXPECT_EQ(program().table.count, 2);
                EXPECT_FALSE(program().table.modified);
            }
        });
        EXPECT_EQ(dataFileAfterRun(run), dataFileBytes(records));
    }
}

TEST_F(EditingTest, ANameOfOneSpaceIsANameAndShowsEmptyAfterTheNextFill) {
    writeDataFile(folder, dataFileBytes(namedRecords(1)));
    runProgramWith([&](DialogHandle window) {
        const int beepsBefore = beepCount();
        clearText(window, materialName);
        typeText(window, materialName, " ");
        click(window, add);
        EXPECT_EQ(beepCount(), beepsBefore);
        EXPECT_EQ(controlText(window, counter), "2 / 2");
        EXPECT_EQ(std::string(fieldBytes(readSlot(program().table, 2), 0)), std::string(64, ' '));
        click(window, prior);
        click(window, next);
        EXPECT_EQ(controlText(window, materialName), "");
    });
}

TEST_F(EditingTest, ALongNameStaysInFullUntilTheNextFillCutsItToItsField) {
    writeDataFile(folder, dataFileBytes(namedRecords(1)));
    const std::string longName(70, 'L');
    runProgramWith([&](DialogHandle window) {
        clearText(window, materialName);
        typeText(window, materialName, longName);
        click(window, add);
        EXPECT_EQ(controlText(window, materialName), longName);
        click(window, prior);
        click(window, next);
        EXPECT_EQ(controlText(window, materialName), longName.substr(0, 64));
    });
}

TEST_F(EditingTest, TheRecordOnViewHoldsOnlyWhatWasShownOrStored) {
    const std::vector<MaterialRecord> records = namedRecords(2);
    writeDataFile(folder, dataFileBytes(records));
    runProgramWith([&](DialogHandle window) {
        typeText(window, materialName, " typed");
        EXPECT_EQ(recordBytes(program().recordOnView), recordBytes(records[0]));
        click(window, next);
        EXPECT_EQ(recordBytes(program().recordOnView), recordBytes(records[1]));
        typeText(window, 113, " typed");
        EXPECT_EQ(recordBytes(program().recordOnView), recordBytes(records[1]));
        click(window, update);
        EXPECT_EQ(fieldText(program().recordOnView, 12), fieldText(records[1], 12) + " typed");
    });
}

enum class Answer { okButton, enter, cancelButton, escape, closeBox };

// Answers the delete question one way, after checking how it looks.
void answerDeleteQuestion(DialogHandle window, Answer answer) {
    const int beepsBefore = beepCount();
    whenModalDialogAppears([=](DialogHandle question) {
        EXPECT_EQ(beepCount(), beepsBefore + 1);
        EXPECT_FALSE(isDialogEnabled(window));
        EXPECT_EQ(windowTraits(question).owner, window);
        EXPECT_EQ(controlText(question, -1), "Are you sure you wish to\r\ndelete this record?");
        EXPECT_EQ(controlText(question, 1), "&Ok");
        EXPECT_EQ(controlText(question, 2), "&Cancel");
        switch (answer) {
        case Answer::okButton:
            click(question, 1);
            break;
        case Answer::enter:
            pressKey(question, Key::enter);
            break;
        case Answer::cancelButton:
            click(question, 2);
            break;
        case Answer::escape:
            pressKey(question, Key::escape);
            break;
        case Answer::closeBox:
            clickCloseBox(question);
            break;
        }
        processEvents();
        EXPECT_EQ(dialogSize(question).height, 0);
        endIfOpen(question);
    });
}

// Update stores the boxes the user did not touch exactly as they were: Notes from elsewhere
// with lone LF and CR keep them, and so keep their length and their end.
TEST_F(EditingTest, UpdateKeepsTheBytesOfTheBoxesTheUserLeftAlone) {
    std::string longNotes;
    for (int line = 0; line < 53; ++line) {
        longNotes += "line " + std::to_string(line) + " of the notes\n";
    }
    longNotes.resize(1007, '.');
    longNotes += "END";
    ASSERT_EQ(longNotes.size(), 1010u);
    const std::string notes[] = {"first\nsecond\rthird\r\nfourth\n", longNotes};
    for (const std::string& note : notes) {
        SCOPED_TRACE(note.size());
        const TempFolder runFolder;
        MaterialRecord record = sampleRecord("Brass");
        setField(record, 17, note);
        writeDataFile(runFolder, dataFileBytes({record}));
        runProgramWith([&](DialogHandle window) {
            typeText(window, 103, "5");
            click(window, update);
        });
        MaterialRecord expected = record;
        setField(expected, 2, fieldText(record, 2) + "5");
        EXPECT_EQ(dataFileAfterRun(runFolder), dataFileBytes({expected}));
    }
}

TEST_F(EditingTest, TheDeleteQuestionKeepsTheRecordUnlessConfirmed) {
    struct Case {
        Answer answer;
        bool deletes;
    };
    const Case cases[] = {{Answer::okButton, true},
                          {Answer::enter, true},
                          {Answer::cancelButton, false},
                          {Answer::escape, false},
                          {Answer::closeBox, false}};
    const std::vector<MaterialRecord> records = namedRecords(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(static_cast<int>(c.answer)));
        TempFolder run;
        writeDataFile(run, dataFileBytes(records));
        runProgramWith([&](DialogHandle window) {
            answerDeleteQuestion(window, c.answer);
            click(window, remove);
            EXPECT_TRUE(isDialogEnabled(window));
            EXPECT_EQ(program().table.count, c.deletes ? 2 : 3);
            EXPECT_EQ(controlText(window, counter), c.deletes ? "1 / 2" : "1 / 3");
            expectFormShows(window, records[c.deletes ? 1 : 0]);
        });
        const std::vector<MaterialRecord> left =
            c.deletes ? std::vector<MaterialRecord>{records[1], records[2]} : records;
        EXPECT_EQ(dataFileAfterRun(run), dataFileBytes(left));
    }
}

TEST_F(EditingTest, DeletingShowsTheRecordThatTakesItsPlace) {
    struct Case {
        int records, deleted;
        std::string counter;
        int shown; // 0-based index in the file; -1 for an empty form
        bool prior, next, findAndDelete;
    };
    const Case cases[] = {
        {3, 2, "2 / 2", 2, true, false, true},
        {3, 3, "2 / 2", 1, true, false, true},
        {1, 1, "0 / 0", -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.deleted) + " of " + std::to_string(c.records));
        const std::vector<MaterialRecord> records = namedRecords(c.records);
        TempFolder run;
        writeDataFile(run, dataFileBytes(records));
        runProgramWith([&](DialogHandle window) {
            stepTo(window, c.deleted);
            typeText(window, 103, "9");
            answerDeleteQuestion(window, Answer::okButton);
            click(window, remove);
            EXPECT_EQ(controlText(window, counter), c.counter);
            expectFormShows(window, c.shown < 0 ? MaterialRecord{} : records[c.shown]);
            EXPECT_EQ(recordBytes(program().recordOnView),
                      recordBytes(c.shown < 0 ? MaterialRecord{} : records[c.shown]));
            EXPECT_EQ(isEnabled(window, prior), c.prior);
            EXPECT_EQ(isEnabled(window, next), c.next);
            EXPECT_EQ(isEnabled(window, find), c.findAndDelete);
            EXPECT_EQ(isEnabled(window, remove), c.findAndDelete);
            EXPECT_FALSE(isEnabled(window, add));
            EXPECT_FALSE(isEnabled(window, update));
        });
        std::vector<MaterialRecord> left = records;
        left.erase(left.begin() + (c.deleted - 1));
        EXPECT_EQ(dataFileAfterRun(run), dataFileBytes(left));
    }
}

} // namespace
} // namespace velstrom::testing
