// The session ends around the open window (the platform's word for a log-off, a signal, the
// display gone): the whole program run, the end told as the platform tells it, and the data
// file compared with what a close leaves.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "tests/ui/held_data_file.h"
#include "tests/ui/main_window_session.h"
#include "ui/session_end.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

void addRecord(DialogHandle window) {
    clearText(window, materialName);
    typeText(window, materialName, "Added");
    click(window, add);
    ASSERT_EQ(controlText(window, counter), "4 / 4");
}

// The data file after a run on three records with one added and the window ended by `end`.
std::string savedAfter(std::function<void(DialogHandle)> end) {
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    runProgramWith([&](DialogHandle window) {
        addRecord(window);
        end(window);
    });
    EXPECT_EQ(dataFilesIn(folder).size(), 1u) << "no side file";
    return dataFileAfterRun(folder);
}

TEST(SessionEnd, AnEndWithTheWindowOpenSavesWhatACloseSaves) {
    const std::string closed = savedAfter([](DialogHandle window) { clickCloseBox(window); });
    ASSERT_EQ(closed.size(), 4 * kRecordSize);
    ASSERT_EQ(closed.substr(0, 5), "Added"); // sorted first

    struct Way {
        const char* name;
        SessionEnd end;
        bool windowEnds; // with the display gone, nothing of the window is touched
    };
    const Way ways[] = {
        {"signal or session manager", {0, true}, true},
        {"log-off with a deadline", {5000, true}, true},
        {"display gone", {0, false}, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool windowShown = true;
        EXPECT_EQ(savedAfter([&](DialogHandle window) {
                      saveBeforeSessionEnds(way.end);
                      windowShown = dialogSize(window).height != 0;
                  }),
                  closed);
        EXPECT_EQ(windowShown, !way.windowEnds);
    }
}

TEST(SessionEnd, ASaveAlreadyRunningIsFinishedNotCutNorDoneTwice) {
    const std::string closed = savedAfter([](DialogHandle window) { clickCloseBox(window); });
    for (bool displayAlive : {true, false}) {
        SCOPED_TRACE(displayAlive ? "display alive" : "display gone");
        TempFolder folder;
        writeDataFile(folder, dataFileBytes(namedRecords(3)));
        auto held = std::make_shared<std::unique_ptr<HeldFile>>();
        std::string whenTheEndReturned;
        bool looked = false;
        runProgramWith([&](DialogHandle window) {
            program().showExitSaveAfter = 0;
            addRecord(window);
            // The save waits for the held file: the end of the session arrives while it runs.
            *held = std::make_unique<HeldFile>(folder / kDataFileReadName);
            onceItHolds([window] { return !isDialogEnabled(window); },
                        [&, held] {
                            looked = true;
                            held->reset();
                            saveBeforeSessionEnds(SessionEnd{0, displayAlive});
                            whenTheEndReturned = readFileBytes(folder / kDataFileReadName);
                        });
            clickCloseBox(window);
        });
        ASSERT_TRUE(looked) << "the end came while the save ran";
        EXPECT_EQ(whenTheEndReturned, closed) << "the running save had finished";
        EXPECT_EQ(dataFileAfterRun(folder), closed);
        EXPECT_EQ(dataFilesIn(folder).size(), 1u) << "no second save to a side file";
    }
}

TEST(SessionEnd, UnderADeadlineAFileHeldByAnotherGoesToASideFileAtOnceAndNothingIsAsked) {
    TempFolder folder;
    const SideFilesFolder sideFiles(folder);
    const std::string before = dataFileBytes(namedRecords(3));
    writeDataFile(folder, before);
    std::chrono::steady_clock::duration took{};
    runProgramWith([&](DialogHandle window) {
        addRecord(window);
        HeldFile held(folder / kDataFileReadName);
        const auto start = std::chrono::steady_clock::now();
        saveBeforeSessionEnds(SessionEnd{5000, true});
        took = std::chrono::steady_clock::now() - start;
    });
    // Without the deadline the save would wait the few seconds for the file to be let go.
    EXPECT_LT(took, kDataFileFewSeconds);
    EXPECT_EQ(readFileBytes(folder / kDataFileReadName), before);
    const std::string side = readFileBytes(sideFiles / "VELSTROM-unsaved-1.DAT");
    ASSERT_EQ(side.size(), 4 * kRecordSize);
    EXPECT_EQ(side.substr(0, 5), "Added");
}

} // namespace
} // namespace velstrom::testing
