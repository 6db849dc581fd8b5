#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::dataFileBytes;
using testing::fixturePath;
using testing::folderEntries;
using testing::makeRecord;
using testing::readFileBytes;
using testing::recordBytes;
using testing::slotsOf;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

std::string fixture(const char* name) {
    EXPECT_TRUE(fs::exists(fixturePath(name))) << fixturePath(name);
    return readFileBytes(fixturePath(name));
}

TEST(LoadTable, AMissingFileIsCreatedEmptyAndGivesAnEmptyTable) {
    TempFolder folder;
    MaterialTable table;
    const LoadOutcome outcome = loadTable(table);
    EXPECT_TRUE(outcome.readWhole);
    EXPECT_TRUE(outcome.message.empty());
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.currentIndex, 0);
    EXPECT_FALSE(table.modified);
    EXPECT_EQ(slotCount(table), 1);
    EXPECT_EQ(folderEntries(folder.path()), Names{"VELSTROM.DAT"});
    EXPECT_EQ(fs::file_size(folder / "VELSTROM.DAT"), 0u);
}

TEST(LoadTable, ReadsEveryWholeRecordInFileOrder) {
    struct LoadCase {
        const char* what;
        std::string file;
        std::string records; // what slots 1..count hold
    };
    const std::string unsorted = fixture("unsorted.DAT");
    const std::string nul = fixture("nul-fields.DAT");
    const LoadCase cases[] = {
        {"empty file", "", ""},
        {"shorter than a record", std::string(1663, 'x'), ""},
        {"partial trailing record", unsorted, unsorted.substr(0, 8 * 1664)},
        {"blank slot and NUL fields", nul, nul},
    };
    for (const LoadCase& c : cases) {
        TempFolder folder;
        writeFileBytes(folder / "VELSTROM.DAT", c.file);
        MaterialTable table;
        const LoadOutcome outcome = loadTable(table);
        EXPECT_TRUE(outcome.readWhole) << c.what;
        EXPECT_EQ(table.count, static_cast<int>(c.records.size() / 1664)) << c.what;
        EXPECT_EQ(table.currentIndex, c.records.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(dataFileBytes(slotsOf(table)), c.records) << c.what;
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), c.file) << c.what;
    }
}

TEST(LoadTable, StartsAfreshEvenOnAUsedTable) {
    TempFolder folder;
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(makeRecord({"Iron"})));
    MaterialTable table;
    ASSERT_TRUE(appendSlot(table));
    ASSERT_TRUE(appendSlot(table));
    table.modified = true;
    loadTable(table);
    EXPECT_EQ(table.count, 1);
    EXPECT_FALSE(table.modified);
    EXPECT_EQ(slotCount(table), 1);
}

TEST(SaveTable, AnUnchangedTableLeavesTheFileAsItWas) {
    TempFolder folder;
    const std::string unsorted = fixture("unsorted.DAT");
    writeFileBytes(folder / "VELSTROM.DAT", unsorted);
    const auto before = fs::last_write_time(folder / "VELSTROM.DAT");
    MaterialTable table;
    loadTable(table);
    table.currentIndex = 3; // browsing
    const SaveOutcome outcome = saveTable(table);
    EXPECT_FALSE(outcome.written);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), unsorted);
    EXPECT_EQ(fs::last_write_time(folder / "VELSTROM.DAT"), before);
    EXPECT_EQ(folderEntries(folder.path()), Names{"VELSTROM.DAT"});
}

TEST(SaveTable, WritesTheTableSortedAndCutAfterItsLastRecord) {
    TempFolder folder;
    writeFileBytes(folder / "VELSTROM.DAT", fixture("unsorted.DAT"));
    MaterialTable table;
    loadTable(table);
    table.modified = true; // an Update that stored the same texts
    const SaveOutcome outcome = saveTable(table);
    EXPECT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.failed) << outcome.message;
    EXPECT_EQ(outcome.savedTo, "VELSTROM.DAT");
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), fixture("unsorted-saved.DAT"));
    // The fixture ends in part of a record: the file as it was is kept beside it.
    EXPECT_EQ(folderEntries(folder.path()), (Names{"VELSTROM.DAT", "VELSTROM.DAT.before-save-1"}));
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT.before-save-1"), fixture("unsorted.DAT"));
    // Only the file is sorted: the records in memory stay as they were loaded.
    const std::string loaded = fixture("unsorted.DAT");
    EXPECT_EQ(dataFileBytes(slotsOf(table)),
              loaded.substr(0, loaded.size() / kRecordSize * kRecordSize));
}

TEST(SaveTable, AddedRecordsGoToTheirPlaceAndDeletedOnesAreGone) {
    TempFolder folder;
    const MaterialRecord copper = makeRecord({"Copper", "Cu"});
    const MaterialRecord zinc = makeRecord({"Zinc", "Zn"});
    const MaterialRecord iron = makeRecord({"Iron", "Fe"});
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(zinc) + recordBytes(iron));
    MaterialTable table;
    loadTable(table);
    ASSERT_TRUE(appendSlot(table));
    storeSlot(table, table.currentIndex, copper);
    table.currentIndex = 2;
    deleteCurrent(table); // iron
    table.modified = true;
    ASSERT_TRUE(saveTable(table).written);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), recordBytes(copper) + recordBytes(zinc));

    // Deleting every record leaves an empty file.
    loadTable(table);
    while (table.count > 0) {
        deleteCurrent(table);
    }
    table.modified = true;
    ASSERT_TRUE(saveTable(table).written);
    EXPECT_EQ(fs::file_size(folder / "VELSTROM.DAT"), 0u);
    EXPECT_EQ(folderEntries(folder.path()), Names{"VELSTROM.DAT"});
}

TEST(SaveTable, TheFileFoundIgnoringCaseIsTheOneLoadedAndReplaced) {
    TempFolder folder;
    writeFileBytes(folder / "velstrom.dat", fixture("unsorted.DAT"));
    MaterialTable table;
    const LoadOutcome loaded = loadTable(table);
    EXPECT_TRUE(loaded.readWhole);
    EXPECT_EQ(table.count, 8);
    table.modified = true;
    const SaveOutcome saved = saveTable(table);
    EXPECT_TRUE(saved.written);
    EXPECT_EQ(saved.savedTo, "velstrom.dat");
    EXPECT_EQ(folderEntries(folder.path()), (Names{"velstrom.dat", "velstrom.dat.before-save-1"}));
    EXPECT_EQ(readFileBytes(folder / "velstrom.dat"), fixture("unsorted-saved.DAT"));
}

} // namespace
} // namespace velstrom
