// A save that takes a while, at the end of the window and at the start of the next run, as the
// user sees it. The save is made to wait by holding the data file, as another copy of the
// program does while it loads or saves; the program waits a few seconds for such a file.

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "platform/file_access.h"
#include "platform/temporary_save_name.h"
#include "tests/support/another_program.h"
#include "tests/ui/held_data_file.h"
#include "tests/ui/main_window_session.h"
#include "ui/still_saving_notice.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

struct WhatTheUserSaw {
    bool looked = false;
    bool windowShown = false;
    bool windowEnabled = true;
    std::string label;
    std::string counter;
    bool shownAfterSecondClose = false;
};

TEST(ExitSave, TheWindowStaysUpDisabledShowingTheRecordsWrittenUntilTheFileIsSafe) {
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    auto held = std::make_shared<std::unique_ptr<HeldFile>>();
    WhatTheUserSaw saw;
    DialogHandle mainWindow = 0;

    runProgramWith([&](DialogHandle window) {
        mainWindow = window;
        program().showExitSaveAfter = 0;
        clearText(window, materialName);
        typeText(window, materialName, "Aluminium");
        click(window, add);
        ASSERT_EQ(controlText(window, counter), "4 / 4");
        *held = std::make_unique<HeldFile>(folder / kDataFileReadName);
        onceItHolds([window] { return !isDialogEnabled(window); },
                    [window, &saw, held] {
                        saw.looked = true;
                        saw.windowShown = dialogSize(window).height != 0;
                        saw.windowEnabled = isDialogEnabled(window);
                        saw.label = controlText(window, counterLabel);
                        saw.counter = controlText(window, counter);
                        // Closing again while the save runs neither ends nor refuses anything.
                        clickCloseBox(window);
                        pressKey(window, Key::escape);
                        saw.shownAfterSecondClose = dialogSize(window).height != 0;
                        held->reset();
                    });
        clickCloseBox(window);
    });

    ASSERT_TRUE(saw.looked) << "the save showed itself in the window";
    EXPECT_TRUE(saw.windowShown);
    EXPECT_FALSE(saw.windowEnabled);
    EXPECT_EQ(saw.label, "Saving");
    EXPECT_EQ(saw.counter, "0 / 4") << "nothing is written while the file is held";
    EXPECT_TRUE(saw.shownAfterSecondClose);
    EXPECT_EQ(dialogSize(mainWindow).height, 0) << "the window closes once the file is saved";
    const std::string saved = dataFileAfterRun(folder);
    ASSERT_EQ(saved.size(), 4 * kRecordSize);
    EXPECT_EQ(saved.substr(0, 9), "Aluminium"); // sorted first
}

TEST(ExitSave, EveryWayOfClosingWaitsForTheSaveTheSameWay) {
    struct Way {
        const char* name;
        std::function<void(DialogHandle)> close;
    };
    const Way ways[] = {
        {"Close button", [](DialogHandle w) { click(w, close); }},
        {"File Close", [](DialogHandle w) { chooseMenuItem(w, "&File", "&Close"); }},
        {"Esc", [](DialogHandle w) { pressKey(w, Key::escape); }},
        {"close box", [](DialogHandle w) { clickCloseBox(w); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TempFolder folder;
        writeDataFile(folder, dataFileBytes(namedRecords(2)));
        auto held = std::make_shared<std::unique_ptr<HeldFile>>();
        bool sawDisabled = false;
        runProgramWith([&](DialogHandle window) {
            program().showExitSaveAfter = 0;
            typeText(window, notes, " changed");
            click(window, update);
            *held = std::make_unique<HeldFile>(folder / kDataFileReadName);
            onceItHolds([window] { return !isDialogEnabled(window); },
                        [window, &sawDisabled, held] {
                            sawDisabled = dialogSize(window).height != 0;
                            held->reset();
                        });
            way.close(window);
        });
        EXPECT_TRUE(sawDisabled);
        const std::string saved = dataFileAfterRun(folder);
        EXPECT_NE(saved.find("changed"), std::string::npos);
    }
}

TEST(ExitSave, AStartWhileAnotherCopySavesSaysSoAndThenShowsTheRecords) {
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    auto held = std::make_shared<std::unique_ptr<HeldFile>>(
        std::make_unique<HeldFile>(folder / kDataFileReadName));
    // A save writes its new file beside the one it holds, under a name that tells its writer:
    // here this very process, which runs.
    const std::filesystem::path saving =
        folder / (temporarySaveStem(kDataFileReadName, thisSaveWriter()) + "0");
    writeFileBytes(saving, "");
    std::string notice;
    onceItHolds([] { return findDialog(kProgramCaption) != 0; },
                [&notice, held] {
                    notice = controlText(findDialog(kProgramCaption), kStillSavingTextId);
                    held->reset();
                });
    std::string counterAtStart;
    runProgramWith([&](DialogHandle window) {
        counterAtStart = controlText(window, counter);
        EXPECT_EQ(findDialog(kProgramCaption), window) << "the notice is gone";
    });
    EXPECT_NE(notice.find("Velstrom is still saving \"VELSTROM.DAT\""), std::string::npos)
        << notice;
    EXPECT_EQ(counterAtStart, "1 / 3") << "every record was read once the file was free";
}

// Another program (an editor, a backup or sync tool) holding the file with no sharing is not a
// save of ours: the notice names it, and the start still reads the records once it lets go.
TEST(ExitSave, AStartWhileAnotherProgramHoldsTheFileSaysSo) {
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    auto held = std::make_shared<std::unique_ptr<AnotherProgramHolding>>(
        std::make_unique<AnotherProgramHolding>((folder / kDataFileReadName).string()));
    ASSERT_TRUE((*held)->holding());
    std::string notice;
    onceItHolds([] { return findDialog(kProgramCaption) != 0; },
                [&notice, held] {
                    notice = controlText(findDialog(kProgramCaption), kStillSavingTextId);
                    held->reset();
                });
    std::string counterAtStart;
    runProgramWith([&](DialogHandle window) { counterAtStart = controlText(window, counter); });
    EXPECT_EQ(notice, "Another program has \"VELSTROM.DAT\" open. The records are read as soon "
                      "as it closes the file; Cancel starts without them.");
    EXPECT_EQ(notice.find("still saving"), std::string::npos);
    EXPECT_EQ(counterAtStart, "1 / 3");
}

TEST(ExitSave, AStartWaitsBeyondTheFewSecondsWhileItSaysSo) {
    // The save of a large table on a slow disk outlasts the few seconds that an open waits for
    // a file in use; the notice says the records are read once it is done, and so they are.
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    auto held = std::make_shared<std::unique_ptr<HeldFile>>(
        std::make_unique<HeldFile>(folder / kDataFileReadName));
    const auto releaseAt =
        std::chrono::steady_clock::now() + kDataFileFewSeconds + std::chrono::milliseconds(700);
    onceItHolds([releaseAt] { return std::chrono::steady_clock::now() >= releaseAt; },
                [held] {
                    EXPECT_NE(findDialog(kProgramCaption), 0u) << "the notice is up";
                    held->reset();
                });
    std::string counterAtStart;
    runProgramWith([&](DialogHandle window) { counterAtStart = controlText(window, counter); });
    EXPECT_EQ(counterAtStart, "1 / 3");
}

TEST(ExitSave, CancellingTheWaitStartsWithoutTheRecordsAndLeavesTheFileAlone) {
    struct Way {
        const char* name;
        std::function<void(DialogHandle)> cancel;
    };
    const Way ways[] = {
        {"Cancel", [](DialogHandle n) { click(n, kCancelCommand); }},
        {"Esc", [](DialogHandle n) { pressKey(n, Key::escape); }},
        {"close box", [](DialogHandle n) { clickCloseBox(n); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TempFolder folder;
        const std::string before = dataFileBytes(namedRecords(3));
        writeDataFile(folder, before);
        auto held = std::make_shared<std::unique_ptr<HeldFile>>(
            std::make_unique<HeldFile>(folder / kDataFileReadName));
        onceItHolds([] { return findDialog(kProgramCaption) != 0; },
                    [&way] { way.cancel(findDialog(kProgramCaption)); });
        MessageBoxSeen seen;
        whenMessageBoxAppears(&seen);
        MessageBoxSeen savedBeside;
        std::string counterAtStart;
        runProgramWith([&](DialogHandle window) {
            counterAtStart = controlText(window, counter);
            held->reset();
            // Records added now are the user's and go beside the file, never into it.
            typeText(window, materialName, "Zinc");
            click(window, add);
            whenMessageBoxAppears(&savedBeside);
        });
        EXPECT_TRUE(allAnswersRan());
        EXPECT_NE(savedBeside.text.find("your changes were saved to"), std::string::npos)
            << savedBeside.text;
        EXPECT_NE(seen.text.find("could not read the data file"), std::string::npos) << seen.text;
        EXPECT_EQ(counterAtStart, "0 / 0");
        EXPECT_EQ(readFileBytes(folder / kDataFileReadName), before);
    }
}

} // namespace
} // namespace velstrom::testing
