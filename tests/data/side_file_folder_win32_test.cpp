#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/material_table.h"
#include "platform/file_access.h"
#include "tests/data/save_test_support.h"
#include "tests/support/temp_folder.h"

// On Windows a new file takes its folder's permissions, and a class share may let everyone read
// what lies there: the changes that the data file could not take go to the user's own folder,
// and beside the data file only where that is the user's own folder already.

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::HomeFolderAt;
using testing::loadAndAdd;
using testing::readFileBytes;
using testing::recordsNamed;
using testing::TempFolder;
using testing::writeFileBytes;

// A read-only data file in the working folder, one record added, then saved.
SaveOutcome saveChangesToAReadOnlyFile() {
    writeFileBytes("VELSTROM.DAT", recordsNamed({"Zinc"}));
    fs::permissions("VELSTROM.DAT",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    MaterialTable table;
    loadAndAdd(table);
    return saveTable(table);
}

TEST(SideFileFolder, AWin32SideFileOfAFileInAnotherFolderGoesToTheUsersFolder) {
    TempFolder folder;
    const fs::path own = folder.path().string() + "-own";
    {
        const HomeFolderAt home(own);
        const SaveOutcome outcome = saveChangesToAReadOnlyFile();
        const std::string side = pathInFolder(userDocumentsFolder(), "VELSTROM-unsaved-1.DAT");
        EXPECT_TRUE(outcome.written);
        EXPECT_EQ(outcome.savedTo, side);
        EXPECT_EQ(outcome.message,
                  "Velstrom could not save your changes to \"VELSTROM.DAT\": the file is "
                  "read-only. \"VELSTROM.DAT\" is left as it was; your changes were saved to \"" +
                      side + "\".");
        EXPECT_EQ(readFileBytes(own / "VELSTROM-unsaved-1.DAT"), recordsNamed({"Added", "Zinc"}));
        EXPECT_FALSE(fs::exists(folder / "VELSTROM-unsaved-1.DAT"));
    }
    fs::remove_all(own);
}

TEST(SideFileFolder, AWin32SideFileOfAFileInTheUsersFolderGoesBesideIt) {
    TempFolder folder;
    const HomeFolderAt home(folder.path());
    const SaveOutcome outcome = saveChangesToAReadOnlyFile();
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.savedTo, "VELSTROM-unsaved-1.DAT");
    EXPECT_EQ(readFileBytes(folder / "VELSTROM-unsaved-1.DAT"), recordsNamed({"Added", "Zinc"}));
}

} // namespace
} // namespace velstrom
