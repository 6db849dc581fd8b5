#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"
#include "tests/data/save_test_support.h"
#include "tests/support/temp_folder.h"

// A data file whose length is not a whole number of records (a copy cut short, a picture
// renamed VELSTROM.DAT): the start says so, its whole records are used as usual, and the first
// save that changes it keeps every byte of it in a backup beside it.

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::dataFileBytes;
using testing::folderEntries;
using testing::loadAndAdd;
using testing::readFileBytes;
using testing::recordsNamed;
using testing::SideFilesFolder;
using testing::slotsOf;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

struct OddFile {
    const char* what;
    std::vector<std::string> records; // the whole records, in file order
    std::string after;                // the bytes that follow them
    const char* told;                 // what the start says of them
};

const OddFile kOddFiles[] = {
    {"one byte", {}, "x", "Velstrom read no whole record from it: its 1 byte makes no record."},
    {"one record and a byte",
     {"Zinc"},
     std::string(1, '\0'),
     "Velstrom read 1 whole record from it; the 1 byte that follows makes no record."},
    {"three records and all but one byte of a fourth",
     {"Zinc", "Iron", "Copper"},
     recordsNamed({"Tin"}).substr(0, 1663),
     "Velstrom read 3 whole records from it; the 1663 bytes that follow make no record."},
};

std::string noticeFor(const OddFile& c, const std::string& backup) {
    return std::string("\"VELSTROM.DAT\" is not a whole number of records: it may be a copy cut "
                       "short, or not a data file at all. ") +
           c.told +
           "\n\nThe first save that changes the file keeps it as it is now, beside it, as \"" +
           backup + "\".";
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OddLengthFile, TheStartTellsItAndTheFirstChangingSaveKeepsItWhole) {
    for (const OddFile& c : kOddFiles) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string old = recordsNamed(c.records) + c.after;
        writeFileBytes(folder / "VELSTROM.DAT", old);

        MaterialTable table;
        const LoadOutcome loaded = loadTable(table);
        EXPECT_TRUE(loaded.readWhole);
        EXPECT_EQ(loaded.message, noticeFor(c, "VELSTROM.DAT.before-save-1"));
        EXPECT_EQ(table.count, static_cast<int>(c.records.size()));
        EXPECT_EQ(dataFileBytes(slotsOf(table)), recordsNamed(c.records));

        // Browsing only: the file stays as it is, and nothing is kept.
        EXPECT_FALSE(saveTable(table).written);
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
        EXPECT_EQ(folderEntries(folder.path()), Names{"VELSTROM.DAT"});

        ASSERT_TRUE(appendSlot(table));
        storeSlot(table, table.currentIndex, testing::makeRecord({"Added"}));
        table.modified = true;
        const SaveOutcome saved = saveTable(table);
        EXPECT_TRUE(saved.written);
        EXPECT_FALSE(saved.failed) << saved.message;
        std::vector<std::string> now = c.records;
        now.push_back("Added");
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), recordsNamed(sorted(now)));
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT.before-save-1"), old);
        EXPECT_EQ(folderEntries(folder.path()),
                  (Names{"VELSTROM.DAT", "VELSTROM.DAT.before-save-1"}));

        // The file is whole now: the next start says nothing (the backup is no sign of a save
        // that stopped mid-way), and its save keeps nothing more.
        MaterialTable next;
        LoadOutcome nextLoad;
        loadAndAdd(next, &nextLoad);
        EXPECT_EQ(nextLoad.message, "");
        EXPECT_FALSE(saveTable(next).failed);
        EXPECT_EQ(folderEntries(folder.path()),
                  (Names{"VELSTROM.DAT", "VELSTROM.DAT.before-save-1"}));
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT.before-save-1"), old);
    }
}

// A backup kept at an earlier time keeps its name: the new one takes the next.
TEST(OddLengthFile, AnEarlierBackupKeepsItsNameAndTheNewOneTakesTheNext) {
    TempFolder folder;
    const std::string earlier = recordsNamed({"Gold"}) + "x";
    writeFileBytes(folder / "VELSTROM.DAT.before-save-1", earlier);
    const std::string old = recordsNamed({"Zinc"}) + "yy";
    writeFileBytes(folder / "VELSTROM.DAT", old);
    MaterialTable table;
    LoadOutcome loaded;
    loadAndAdd(table, &loaded);
    EXPECT_EQ(loaded.message, noticeFor({"",
                                         {"Zinc"},
                                         "yy",
                                         "Velstrom read 1 whole record from it; the 2 bytes "
                                         "that follow make no record."},
                                        "VELSTROM.DAT.before-save-2"));
    EXPECT_FALSE(saveTable(table).failed);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT.before-save-1"), earlier);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT.before-save-2"), old);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), recordsNamed({"Added", "Zinc"}));
}

// A save that does not replace the file (another program changed it) keeps no backup: the file
// is as it was, and the next save that replaces it keeps it then.
TEST(OddLengthFile, ASaveThatLeavesTheFileAloneKeepsNoBackup) {
    TempFolder folder;
    const SideFilesFolder side(folder);
    writeFileBytes(folder / "VELSTROM.DAT", recordsNamed({"Zinc"}) + "x");
    MaterialTable table;
    loadAndAdd(table);
    const std::string theirs = recordsNamed({"Zinc", "Tin"}) + "x";
    writeFileBytes(folder / "VELSTROM.DAT", theirs);
    const SaveOutcome saved = saveTable(table);
    EXPECT_TRUE(saved.failed);
    EXPECT_EQ(saved.savedTo, side.named("VELSTROM-unsaved-1.DAT")) << saved.message;
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), theirs);
    EXPECT_FALSE(fs::exists(folder / "VELSTROM.DAT.before-save-1"));
}

} // namespace
} // namespace velstrom
