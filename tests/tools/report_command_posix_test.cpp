/*
 * Runs the report command on real folders where POSIX modes and symbolic links matter, and checks
 * what stays on the disk afterwards. The tool is given relative names, which have to resolve
 * inside the temporary folder for the checks through its full path to see the same files.
 */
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
    // Write permission is back before the first check, so that a file left here by a failed run
    // can still be deleted.
    chmod((folder / "locked").c_str(), 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write locked/page.html"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "locked"), {}), 0);
}

// As the program's HTML save: a link of the page's name, to the data file or anywhere else,
// gives way to the page, and what it leads to is not written.
TEST(ReportCommand, APageNamedByALinkReplacesTheLinkNeverWhatItLeadsTo) {
    TempFolder folder;
    writeFileBytes(folder / "VELSTROM.DAT", readFileBytes(VELSTROM_SAMPLE_DATA));
    writeFileBytes(folder / "other.txt", "someone else's file");
    const struct {
        const char* target;
    } cases[] = {{"other.txt"}, {"VELSTROM.DAT"}, {"missing.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // fs::remove takes away the link, or the page that replaced it a round earlier, and not
        // its target; create_symlink throws when the name is taken.
        fs::remove(folder / "page.html");
        fs::create_symlink(c.target, folder / "page.html");
        const std::string before =
            fs::exists(folder / c.target) ? readFileBytes(folder / c.target) : "";
        const ToolRun run = runTool({"report", "VELSTROM.DAT", "-o", "page.html"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(fs::is_symlink(folder / "page.html"));
        EXPECT_EQ(readFileBytes(folder / "page.html").rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_EQ(fs::exists(folder / c.target) ? readFileBytes(folder / c.target) : "", before);
        // An empty text stands for both no file and an empty one, so existence is checked as well.
        EXPECT_EQ(fs::exists(folder / c.target), c.target != std::string("missing.html"));
    }
}

} // namespace
} // namespace velstrom::testing
