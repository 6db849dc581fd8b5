// Help > Help of the running program on Windows: each choice starts the viewer that lies beside
// the program, before the system's own of the same name, with the help file in the working
// folder. The stand-in viewer beside the test program writes down how it was started.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

struct ViewerCall {
    std::string commandLine;
    std::string workingFolder;
    std::string program;
};

std::vector<ViewerCall> viewerCalls(const TempFolder& folder) {
    std::vector<std::string> lines;
    const std::string text = readFileBytes(folder / "stand-in-calls.txt");
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    std::vector<ViewerCall> calls;
    for (std::size_t i = 0; i + 3 < lines.size() && lines[i + 3] == "end"; i += 4) {
        calls.push_back({lines[i], lines[i + 1], lines[i + 2]});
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
        calls = viewerCalls(folder);
    }
    return calls;
}

fs::path ownFolder() {
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    return fs::path(module).parent_path();
}

TEST(HelpTest, EachChoiceOfHelpStartsTheViewerBesideTheProgram) {
    TempFolder folder;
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
            EXPECT_EQ(call.commandLine, "winhlp32.EXE velstrom.hlp");
            EXPECT_TRUE(fs::equivalent(call.workingFolder, folder.path())) << call.workingFolder;
            EXPECT_TRUE(fs::equivalent(fs::path(call.program).parent_path(), ownFolder()))
                << call.program;
        }
    });
}

} // namespace
} // namespace velstrom::testing
