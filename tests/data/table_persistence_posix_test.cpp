/*
 * Saves a loaded table over a data file with restricted permission bits, or one reached through a
 * symbolic link, and checks on disk that the bits and the link survive. loadTable and saveTable
 * take no path, so the temporary folder has to come first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"
#include "tests/support/temp_folder.h"

// Permission bits and symbolic links as Linux has them.

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::folderEntries;
using testing::makeRecord;
using testing::readFileBytes;
using testing::recordBytes;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

TEST(SaveTable, TheNewFileKeepsThePermissionBits) {
    TempFolder folder;
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(makeRecord({"B"})));
    // A new file under the common umask 022 would get 0644, so 0640 tells kept bits from default
    // ones.
    chmod((folder / "VELSTROM.DAT").c_str(), 0640);
    MaterialTable table;
    loadTable(table);
    // Without the flag saveTable writes nothing, and the assertion on written would fail.
    table.modified = true;
    ASSERT_TRUE(saveTable(table).written);
    struct stat status {};
    ASSERT_EQ(stat((folder / "VELSTROM.DAT").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(SaveTable, ASymbolicLinkStaysALinkToTheReplacedFile) {
    TempFolder folder;
    fs::create_directory(folder / "real");
    writeFileBytes(folder / "real" / "store.dat", recordBytes(makeRecord({"B"})));
    fs::create_symlink("real/store.dat", folder / "VELSTROM.DAT");
    MaterialTable table;
    loadTable(table);
    ASSERT_TRUE(appendSlot(table));
    storeSlot(table, table.currentIndex, makeRecord({"A"}));
    table.modified = true;
    ASSERT_TRUE(saveTable(table).written);
    EXPECT_TRUE(fs::is_symlink(folder / "VELSTROM.DAT"));
    EXPECT_EQ(readFileBytes(folder / "real" / "store.dat"),
              recordBytes(makeRecord({"A"})) + recordBytes(makeRecord({"B"})));
    // The listing also catches a temporary file left beside the link's target.
    EXPECT_EQ(folderEntries(folder / "real"), Names{"store.dat"});
}

} // namespace
} // namespace velstrom
