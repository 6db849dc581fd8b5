/*
 * Checks what Windows adds to replacing and opening files: files held by others, the read-only and
 * hidden attributes, reserved device names and the wording of errors. Each test sets up one
 * obstacle in a TempFolder, makes the call with a bare name and then looks at the reason given or
 * at what is on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "platform/file_access.h"
#include "tests/data/data_test_support.h"
#include "tests/support/other_opener.h"
#include "tests/support/temp_folder.h"

// Sharing, attributes and the system's texts as Windows has them. (windows.h
// makes ReplaceFile a macro, hence the suite's name.)

namespace velstrom {
namespace {

using testing::folderEntries;
using testing::OtherOpener;
using testing::readFileBytes;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

// Windows renames nothing over a file that is open; the reason given is that it is in use, not
// the "access denied" that the rename reports.
TEST(ReplaceFileOnWindows, AFileHeldOpenByAnotherIsNotReplaced) {
    TempFolder folder;
    writeFileBytes(folder / "out.dat", "theirs");
    // Declared after the folder, so it is destroyed first and the file is let go before the folder
    // is cleaned up.
    OtherOpener other("out.dat");
    ASSERT_TRUE(other.holding());
    const std::string text = "ours";
    const ByteRange piece{text.data(), text.size()};
    FileError error;
    EXPECT_FALSE(replaceFileAtomically("out.dat", {&piece, 1}, error));
    EXPECT_TRUE(error.inUse);
    EXPECT_EQ(error.reason, "the file is in use by another program");
    // The refused replacement must also take away the temporary file it may have written.
    EXPECT_EQ(folderEntries(folder.path()), Names{"out.dat"});
}

TEST(ReplaceFileOnWindows, AReadOnlyFileIsNeverReplaced) {
    TempFolder folder;
    writeFileBytes(folder / "out.dat", "old");
    ASSERT_TRUE(SetFileAttributesA("out.dat", FILE_ATTRIBUTE_READONLY));
    const std::string text = "new";
    const ByteRange piece{text.data(), text.size()};
    FileError error;
    EXPECT_FALSE(replaceFileAtomically("out.dat", {&piece, 1}, error));
    EXPECT_EQ(error.reason, "the file is read-only");
    EXPECT_EQ(readFileBytes(folder / "out.dat"), "old");
    EXPECT_EQ(folderEntries(folder.path()), Names{"out.dat"});
    // Windows does not delete a read-only file, so the attribute is cleared for the folder's
    // clean-up.
    SetFileAttributesA("out.dat", FILE_ATTRIBUTE_NORMAL);
}

TEST(ReplaceFileOnWindows, TheNewFileKeepsTheHiddenAttribute) {
    TempFolder folder;
    writeFileBytes(folder / "out.dat", "old");
    // The replacement is a new file that would not be hidden by itself; the attribute has to be
    // carried over from the old one.
    ASSERT_TRUE(SetFileAttributesA("out.dat", FILE_ATTRIBUTE_HIDDEN));
    FileError error;
    ASSERT_TRUE(replaceFileAtomically("out.dat", {}, error)) << error.reason;
    EXPECT_NE(GetFileAttributesA("out.dat") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(ReplaceFileOnWindows, AMissingFolderIsToldInTheSystemsWords) {
    TempFolder folder;
    FileError error;
    EXPECT_FALSE(replaceFileAtomically("no such folder\\out.dat", {}, error));
    // Windows tells a missing folder from a missing file, so the text names the path and not the
    // file.
    EXPECT_EQ(error.reason, "path not found");
}

TEST(OpenUnshared, ADeviceNameIsNotADataFile) {
    TempFolder folder;
    // Windows takes such names for devices in whatever folder they are used. The last one shows
    // that neither lower case nor an extension turns the name into an ordinary file.
    for (const char* device : {"NUL", "CON", "nul.dat"}) {
        FileError error;
        OpenFile file = openUnshared(device, error);
        EXPECT_EQ(file.native, -1) << device;
        EXPECT_EQ(error.reason, "it is not a regular file") << device;
        closeFile(file);
    }
}

} // namespace
} // namespace velstrom
