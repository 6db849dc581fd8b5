#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"
#include "tests/support/process_ids.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::endedProcessId;
using testing::folderEntries;
using testing::makeRecord;
using testing::recordBytes;
using testing::TempFolder;
using testing::thisProcessId;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

TEST(AbandonedSaves, TheStartRemovesWhatKilledSavesLeftAndNothingElse) {
    TempFolder folder;
    const std::string ended = endedProcessId();
    ASSERT_NE(ended, "");
    const std::string running = thisProcessId();
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(makeRecord({"Zinc"})));
    const Names removed = {
        "VELSTROM.DAT.saving-" + ended + "-0",
        "Velstrom.dat.saving-" + ended + "-3", // the name the save writes under
        "VELSTROM-unsaved-2.DAT.saving-" + ended + "-0",
    };
    Names kept = {
        "VELSTROM.DAT.saving-" + running + "-1", // a save that still runs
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

    MaterialTable table;
    const LoadOutcome loaded = loadTable(table);

    EXPECT_TRUE(loaded.readWhole);
    EXPECT_EQ(table.count, 1);
    kept.push_back("VELSTROM.DAT");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folderEntries(folder.path()), kept);
}

} // namespace
} // namespace velstrom
