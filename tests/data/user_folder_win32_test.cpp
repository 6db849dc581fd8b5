#include <gtest/gtest.h>

#include <cstdlib>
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

// A Documents folder that is not there (removed, or redirected to a share that is offline) is
// never written into blindly: the profile folder stands in, and the messages name it.
TEST(UserDocumentsFolder, IsTheProfileFolderWhereDocumentsIsMissing) {
    testing::TempFolder folder;
    {
        const testing::HomeFolderAt home(folder / "Documents");
        std::filesystem::remove(folder / "Documents");
        const char* profile = std::getenv("USERPROFILE");
        ASSERT_NE(profile, nullptr);
        EXPECT_TRUE(std::filesystem::equivalent(userDocumentsFolder(), profile))
            << userDocumentsFolder();
    }
}

} // namespace
} // namespace velstrom
