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
using testing::temporaryName;
using testing::thisProcessId;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

SaveWriter anotherMachine() {
    SaveWriter writer = thisSaveWriter();
    writer.machine = writer.machine == "1234" ? "5678" : "1234";
    return writer;
}

TEST(AbandonedSaves, TheStartRemovesWhatKilledSavesLeftAndNothingElse) {
    TempFolder folder;
    const std::string ended = endedProcessId();
    ASSERT_NE(ended, "");
    const std::string running = thisProcessId();
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(makeRecord({"Zinc"})));
    const Names removed = {
        temporaryName("VELSTROM.DAT", ended, 0),
        temporaryName("Velstrom.dat", ended, 3), // the name the save writes under
        temporaryName("VELSTROM-unsaved-2.DAT", ended, 0),
    };
    Names kept = {
        temporaryName("VELSTROM.DAT", running, 1), // a save that still runs
        temporaryName("notes.txt", ended, 0),      // not a file of this program
        temporaryName("VELSTROM.DAT", ended, 0) + ".bak",
        "VELSTROM.DAT.saving-x-0",
        // the same process id may be a live save of another machine sharing the folder
        temporaryName("VELSTROM.DAT", ended, 5, anotherMachine()),
        // the earlier form says nothing of where its process ran
        "VELSTROM.DAT.saving-" + ended + "-0",
        temporaryName("VELSTROM-unsaved-.DAT", ended, 0),
    };
    for (const std::string& name : removed) {
        writeFileBytes(folder / name, "half a save");
    }
    for (const std::string& name : kept) {
        writeFileBytes(folder / name, "half a save");
    }
    const std::string aFolder = temporaryName("VELSTROM.DAT", ended, 9);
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
