#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"
#include "tests/support/process_ids.h"
#include "tests/support/temp_folder.h"

// Owners and links as Linux has them.

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::endedProcessId;
using testing::folderEntries;
using testing::makeRecord;
using testing::recordBytes;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

// What the sweep shared by both systems leaves (abandoned_saves_test.cpp), here for the saves
// of processes that belong to another user.
TEST(AbandonedSaves, TheSavesOfAnotherUsersProcessesStay) {
    TempFolder folder;
    const std::string ended = endedProcessId();
    ASSERT_NE(ended, "");
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(makeRecord({"Zinc"})));
    writeFileBytes(folder / ("VELSTROM.DAT.saving-" + ended + "-0"), "half a save");
    Names kept = {
        "VELSTROM.DAT",
        "VELSTROM.DAT.saving-1-0", // a process that runs, as another user
    };
    writeFileBytes(folder / "VELSTROM.DAT.saving-1-0", "half a save");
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
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folderEntries(folder.path()), kept);
}

TEST(AbandonedSaves, ADataFileKeptElsewhereThroughALinkIsCleanedWhereItLies) {
    TempFolder folder;
    const std::string ended = endedProcessId();
    ASSERT_NE(ended, "");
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
