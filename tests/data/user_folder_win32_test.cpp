#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_access.h"
#include "tests/support/temp_folder.h"

// The user's own folder on Windows: Documents, as the shell says, wherever it was redirected.

namespace velstrom {
namespace {

TEST(UserDocumentsFolder, IsTheDocumentsFolderTheShellNames) {
    testing::TempFolder folder;
    const std::string before = userDocumentsFolder();
    EXPECT_FALSE(before.empty());
    {
        const testing::HomeFolderAt home(folder / "Documents");
        EXPECT_TRUE(std::filesystem::equivalent(userDocumentsFolder(), folder / "Documents"))
            << userDocumentsFolder();
    }
    EXPECT_EQ(userDocumentsFolder(), before);
}

} // namespace
} // namespace velstrom
