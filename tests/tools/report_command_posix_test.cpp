#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"

namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

TEST(ReportCommand, APageIntoAFolderThatCannotBeWrittenIsRefusedAndLeavesNothing) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder";
    }
    TempFolder folder;
    fs::create_directory(folder / "locked");
    chmod((folder / "locked").c_str(), 0555);
    const ToolRun run = runTool({"report", VELSTROM_SAMPLE_DATA, "-o", "locked/page.html"});
    chmod((folder / "locked").c_str(), 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write locked/page.html"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "locked"), {}), 0);
}

} // namespace
} // namespace velstrom::testing
