#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"
#include "tests/support/temp_folder.h"

// Process ids, owners and links as Linux has them.

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::folderEntries;
using testing::makeRecord;
using testing::recordBytes;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

// The id of a process that has ended.
std::string endedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return std::to_string(child);
}

TEST(AbandonedSaves, TheStartRemovesWhatKilledSavesLeftAndNothingElse) {
    TempFolder folder;
    const std::string ended = endedProcess();
    const std::string running = std::to_string(getpid());
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(makeRecord({"Zinc"})));
    const Names removed = {
        "VELSTROM.DAT.saving-" + ended + "-0",
        "Velstrom.dat.saving-" + ended + "-3", // the name the save writes under
        "VELSTROM-unsaved-2.DAT.saving-" + ended + "-0",
    };
    Names kept = {
        "VELSTROM.DAT.saving-" + running + "-1", // a save that still runs
        "VELSTROM.DAT.saving-1-0",               // a process that runs, as another user
        "notes.txt.saving-" + ended + "-0",      // not a file of this program
        "VELSTROM.DAT.saving-" + ended + "-0.bak",
        "VELSTROM.DAT.saving-x-0",
        "VELSTROM-unsaved-.DAT.saving-" + ended + "-0",
    };
    for (const std::string& name : removed) {
        writeFileBytes(folder / name, "half a save");
    }
    for (const std::string& name : kept) {
        writeFileBytes(folder / name, "half a save");
    }
    const std::string aFolder = "VELSTROM.DAT.saving-" + ended + "-9";
    fs::create_directory(folder / aFolder);
    kept.push_back(aFolder);
    if (geteuid() == 0) {
        if (const passwd* nobody = getpwnam("nobody")) {
            const std::string theirs = "VELSTROM-unsaved-1.DAT.saving-" + ended + "-0";
            writeFileBytes(folder / theirs, "another user's");
            ASSERT_EQ(chown((folder / theirs).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            kept.push_back(theirs);
        }
    }

    MaterialTable table;
    const LoadOutcome loaded = loadTable(table);

    EXPECT_TRUE(loaded.readWhole);
    EXPECT_EQ(table.count, 1);
    kept.push_back("VELSTROM.DAT");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folderEntries(folder.path()), kept);
}

TEST(AbandonedSaves, ADataFileKeptElsewhereThroughALinkIsCleanedWhereItLies) {
    TempFolder folder;
    const std::string ended = endedProcess();
    fs::create_directory(folder / "store");
    writeFileBytes(folder / "store" / "materials.dat", recordBytes(makeRecord({"Zinc"})));
    writeFileBytes(folder / "store" / ("materials.dat.saving-" + ended + "-0"), "half");
    writeFileBytes(folder / "store" / ("other.dat.saving-" + ended + "-0"), "not ours");
    fs::create_symlink("store/materials.dat", folder / "VELSTROM.DAT");

    MaterialTable table;
    loadTable(table);

    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(folderEntries(folder / "store"),
              (Names{"materials.dat", "other.dat.saving-" + ended + "-0"}));
}

} // namespace
} // namespace velstrom
