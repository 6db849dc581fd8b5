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
using testing::temporaryName;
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

// This process as another machine, boot or id space would show it.
SaveWriter elsewhere(std::string SaveWriter::*part) {
    SaveWriter writer = thisSaveWriter();
    writer.*part = writer.*part == "1234" ? "5678" : "1234";
    return writer;
}

SaveWriter unknown(std::string SaveWriter::*part) {
    SaveWriter writer = thisSaveWriter();
    writer.*part = "x";
    return writer;
}

TEST(AbandonedSaves, TheStartRemovesWhatKilledSavesLeftAndNothingElse) {
    TempFolder folder;
    const std::string ended = endedProcess();
    const std::string running = std::to_string(getpid());
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(makeRecord({"Zinc"})));
    const Names removed = {
        temporaryName("VELSTROM.DAT", ended, 0),
        temporaryName("Velstrom.dat", ended, 3), // the name the save writes under
        temporaryName("VELSTROM-unsaved-2.DAT", ended, 0),
        // a save of this machine before it was started again
        temporaryName("VELSTROM.DAT", running, 4, elsewhere(&SaveWriter::boot)),
    };
    Names kept = {
        temporaryName("VELSTROM.DAT", running, 1), // a save that still runs
        temporaryName("VELSTROM.DAT", 1, 0),       // a process that runs, as another user
        // the same process id, unused here, may be a live save of another machine sharing the
        // folder, or of a sandbox with process ids of its own
        temporaryName("VELSTROM.DAT", ended, 5, elsewhere(&SaveWriter::machine)),
        temporaryName("VELSTROM.DAT", ended, 6, elsewhere(&SaveWriter::idSpace)),
        temporaryName("VELSTROM.DAT", ended, 7, unknown(&SaveWriter::idSpace)),
        // the earlier form says nothing of where its process ran
        "VELSTROM.DAT.saving-" + ended + "-0",
        temporaryName("notes.txt", ended, 0), // not a file of this program
        "VELSTROM.DAT.saving-" + ended + "-0.bak",
        "VELSTROM.DAT.saving-x-0",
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
    if (geteuid() == 0) {
        if (const passwd* nobody = getpwnam("nobody")) {
            const std::string theirs = temporaryName("VELSTROM-unsaved-1.DAT", ended, 0);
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
    writeFileBytes(folder / "store" / (temporaryName("materials.dat", ended, 0)), "half");
    writeFileBytes(folder / "store" / (temporaryName("other.dat", ended, 0)), "not ours");
    fs::create_symlink("store/materials.dat", folder / "VELSTROM.DAT");

    MaterialTable table;
    loadTable(table);

    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(folderEntries(folder / "store"),
              (Names{"materials.dat", temporaryName("other.dat", ended, 0)}));
}

} // namespace
} // namespace velstrom
