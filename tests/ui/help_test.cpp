// Help > Help of the running program: it starts a real process, the help viewer, once per
// choice. A stand-in viewer in the working directory, a script that writes down how it was
// started, shows the command line and the folder it was started in.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCallsFile = "viewer-calls.txt";

// How the stand-in was started: its own path, its arguments one per field, its working folder.
void installStandInViewer(const TempFolder& folder) {
    const fs::path viewer = folder / "winhlp32.EXE";
    writeFileBytes(viewer,
                   "#!/bin/sh\n"
                   "{ printf '%s\\n' \"$0\" \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\";"
                   " done; pwd -P; echo end; } > \"viewer-call-$$.tmp\"\n"
                   "cat \"viewer-call-$$.tmp\" >> " +
                       std::string(kCallsFile) + " && rm \"viewer-call-$$.tmp\"\n");
    fs::permissions(viewer, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

struct ViewerCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
};

std::vector<ViewerCall> viewerCalls(const TempFolder& folder) {
    std::vector<ViewerCall> calls;
    std::ifstream in(folder / kCallsFile);
    std::string line;
    while (std::getline(in, line)) {
        ViewerCall call;
        call.program = line;
        std::getline(in, line);
        const int count = std::stoi(line);
        for (int i = 0; i < count && std::getline(in, line); ++i) {
            call.arguments.push_back(line.substr(1, line.size() - 2));
        }
        std::getline(in, call.workingFolder);
        std::getline(in, line); // "end"
        calls.push_back(call);
    }
    return calls;
}

// The viewers run on their own; give them time to write their record, while the program's
// window goes on handling events.
std::vector<ViewerCall> waitForViewerCalls(const TempFolder& folder, std::size_t count) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<ViewerCall> calls = viewerCalls(folder);
    while (calls.size() < count && std::chrono::steady_clock::now() < giveUp) {
        processEvents(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        calls = viewerCalls(folder);
    }
    return calls;
}

TEST(HelpTest, EachChoiceOfHelpStartsTheViewerOnTheHelpFile) {
    TempFolder folder;
    installStandInViewer(folder);
    const std::string workingFolder = fs::canonical(folder.path()).string();

    runProgramWith([&](DialogHandle window) {
        chooseMenuItem(window, "&Help", "&Help");
        // The program does not wait for the viewer: the window is back at once, enabled.
        EXPECT_EQ(activeModalDialog(), window);
        EXPECT_TRUE(isDialogEnabled(window));
        ASSERT_EQ(waitForViewerCalls(folder, 1).size(), 1u);

        chooseMenuItem(window, "&Help", "&Help");
        const std::vector<ViewerCall> calls = waitForViewerCalls(folder, 2);
        ASSERT_EQ(calls.size(), 2u);
        for (const ViewerCall& call : calls) {
            EXPECT_EQ(fs::path(call.program).filename(), "winhlp32.EXE");
            EXPECT_EQ(call.arguments, std::vector<std::string>{"velstrom.hlp"});
            EXPECT_EQ(call.workingFolder, workingFolder);
        }
    });
}

TEST(HelpTest, AViewerThatCannotBeStartedChangesNothing) {
    TempFolder folder;
    const std::string before = dataFileBytes(namedRecords(2));
    writeDataFile(folder, before);
    const int beepsBefore = beepCount();

    runProgramWith([&](DialogHandle window) {
        chooseMenuItem(window, "&Help", "&Help");
        // No message, no beep: the window runs on as before.
        EXPECT_EQ(activeModalDialog(), window);
        EXPECT_TRUE(isDialogEnabled(window));
        EXPECT_EQ(beepCount(), beepsBefore);
        EXPECT_EQ(controlText(window, mainWindowId::counter), "1 / 2");
        EXPECT_TRUE(isEnabled(window, mainWindowId::next));
    });

    EXPECT_EQ(dataFileAfterRun(folder), before);
}

} // namespace
} // namespace velstrom::testing
