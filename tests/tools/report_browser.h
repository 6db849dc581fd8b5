#pragma once
// The report page in a real headless Chromium, for the tests: questions in, answers out
// (tests/tools/report_browser.js does the driving), and a fixture that writes the pages.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"

namespace velstrom::testing {

// One answer (JSON) for each question: a JavaScript expression evaluated in the page once it
// has drawn its chart, or one of the helper's commands (!problems, !screenshot FILE). The
// page's name may end in "#view", the address's part that the page opens with.
std::vector<std::string> askBrowser(const std::filesystem::path& page,
                                    const std::vector<std::string>& questions,
                                    const std::filesystem::path& work);

// A question whose answer comes after the page redrew its chart: `change` acts on the page,
// `answer` is read once the chart has been drawn once more.
std::string afterRedraw(const std::string& change, const std::string& answer);

// Sets a control's value and tells the page, as a choice in a list does.
std::string choose(const std::string& id, const std::string& value);

class ReportInBrowser : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "chromium is not on PATH (apt-get install chromium)";
        }
    }

    std::filesystem::path reportOf(const std::filesystem::path& dataFile,
                                   const std::string& pageName = "materials.html") {
        const std::filesystem::path page = folder / pageName;
        const ToolRun run = runTool({"report", dataFile.string(), "-o", page.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        return page;
    }

    std::filesystem::path fixtureData() {
        const std::filesystem::path data = folder / "FIXTURE.DAT";
        const ToolRun run =
            runTool({"import", fixturePath("report-materials.csv").string(), data.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        return data;
    }

    TempFolder folder;
};

} // namespace velstrom::testing
