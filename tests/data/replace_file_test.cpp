/*
 * Checks the rules for replacing and creating files that hold on each system: the new contents
 * arrive whole or the old file stays, and no temporary file is left behind. The tests write a
 * starting file into a TempFolder, call the function with a name relative to it, then compare the
 * bytes and the folder's entries. For replaceHeldFile the file is first opened with openUnshared,
 * and the handle must be given up whether the replacement works or not.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_access.h"
#include "tests/data/data_test_support.h"
#include "tests/support/process_ids.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

using testing::endedProcessId;
using testing::folderEntries;
using testing::readFileBytes;
using testing::TempFolder;
using testing::thisProcessId;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

TEST(ReplaceFile, RemovesWhatAKilledSaveLeftButNotWhatARunningOneWrites) {
    TempFolder folder;
    // A process that has ended, and one that runs: this test's own.
    const std::string ended = endedProcessId();
    ASSERT_NE(ended, "");
    const std::string stale = testing::temporaryName("out.dat", ended, 0);
    const std::string running = testing::temporaryName("out.dat", thisProcessId(), 7);
    writeFileBytes(folder / stale, "half");
    writeFileBytes(folder / running, "half");
    writeFileBytes(folder / "other.dat.saving-1-0", "not ours");
    const std::string text = "new";
    const ByteRange piece{text.data(), text.size()};
    FileError error;
    ASSERT_TRUE(replaceFileAtomically("out.dat", {&piece, 1}, error)) << error.reason;
    EXPECT_EQ(folderEntries(folder.path()), (Names{"other.dat.saving-1-0", "out.dat", running}));
}

TEST(ReplaceFile, WritesEveryPieceInOrderAcrossManyBatches) {
    TempFolder folder;
    // More pieces than one writev takes, some of them empty.
    std::vector<std::string> texts;
    std::vector<ByteRange> pieces;
    std::string expected;
    for (int n = 0; n < 5000; ++n) {
        // Every seventh text is empty, beginning with the first: "", "1,", "2," up to "6,", then
        // "" again. That makes 715 empty pieces among 4285 filled ones, so a batch can begin with,
        // end with or contain an empty piece.
        texts.push_back(n % 7 == 0 ? std::string() : std::to_string(n) + ",");
    }
    // The pieces point into the strings, so they are taken in a second loop, once texts has
    // stopped growing. Growth moves the strings, and short ones hold their characters inside
    // themselves, which would leave earlier pointers dangling.
    for (const std::string& text : texts) {
        pieces.push_back({text.data(), text.size()});
        expected += text;
    }
    writeFileBytes(folder / "out.dat", "old");
    FileError error;
    ASSERT_TRUE(replaceFileAtomically("out.dat", pieces, error)) << error.reason;
    EXPECT_EQ(readFileBytes(folder / "out.dat"), expected);
    // No pieces at all still means a replacement: the file becomes empty rather than keeping its
    // contents.
    ASSERT_TRUE(replaceFileAtomically("out.dat", {}, error)) << error.reason;
    EXPECT_EQ(readFileBytes(folder / "out.dat"), "");
    EXPECT_EQ(folderEntries(folder.path()), Names{"out.dat"});
}

TEST(ReplaceFile, RefusesWhatIsInTheWay) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "a folder");
    FileError error;
    EXPECT_FALSE(replaceFileAtomically("a folder", {}, error));
    EXPECT_EQ(error.reason, "a folder or device of that name is in the way");
    // Cleared so that the reason left by the first refusal cannot satisfy the check below.
    error = {};
    EXPECT_FALSE(replaceFileAtomically("no such folder/out.dat", {}, error));
    EXPECT_FALSE(error.reason.empty());
    EXPECT_EQ(folderEntries(folder.path()), Names{"a folder"});
}

TEST(ReplaceHeldFile, ReplacesTheFileItHeldAndLetsGoOfIt) {
    TempFolder folder;
    writeFileBytes(folder / "out.dat", "old");
    FileError error;
    OpenFile held = openUnshared("out.dat", error);
    ASSERT_NE(held.native, -1) << error.reason;
    const std::string text = "new";
    const ByteRange piece{text.data(), text.size()};
    // The call takes over the held handle and sets it to -1, so the caller has nothing left to
    // close.
    ASSERT_TRUE(replaceHeldFile(held, "out.dat", {&piece, 1}, error)) << error.reason;
    EXPECT_EQ(held.native, -1);
    EXPECT_EQ(readFileBytes(folder / "out.dat"), "new");
    EXPECT_EQ(folderEntries(folder.path()), Names{"out.dat"});
    // Let go: the next opener gets it.
    OpenFile next = openUnshared("out.dat", error);
    EXPECT_NE(next.native, -1) << error.reason;
    closeFile(next);
}

TEST(ReplaceHeldFile, AFailureLeavesTheOldFileAndLetsGoOfItToo) {
    TempFolder folder;
    writeFileBytes(folder / "out.dat", "old");
    FileError error;
    OpenFile held = openUnshared("out.dat", error);
    ASSERT_NE(held.native, -1) << error.reason;
    // The handle is on out.dat but the name given is a folder's, which forces a failure after the
    // file was opened. The held file must then be both unchanged and released.
    std::filesystem::create_directory(folder / "a folder");
    EXPECT_FALSE(replaceHeldFile(held, "a folder", {}, error));
    EXPECT_EQ(error.reason, "a folder or device of that name is in the way");
    EXPECT_EQ(held.native, -1);
    EXPECT_EQ(readFileBytes(folder / "out.dat"), "old");
    EXPECT_EQ(folderEntries(folder.path()), (Names{"a folder", "out.dat"}));
}

TEST(CreateNewFile, CreatesAnEmptyFileOnlyWhereThereIsNone) {
    TempFolder folder;
    FileError error;
    ASSERT_TRUE(createNewFile("new.dat", error)) << error.reason;
    EXPECT_EQ(readFileBytes(folder / "new.dat"), "");
    // Contents are put in so that a second creation that emptied the file would show.
    writeFileBytes(folder / "new.dat", "someone's changes");
    EXPECT_FALSE(createNewFile("new.dat", error));
    EXPECT_FALSE(error.reason.empty());
    EXPECT_EQ(readFileBytes(folder / "new.dat"), "someone's changes");
    std::filesystem::create_directory(folder / "a folder");
    error = {};
    EXPECT_FALSE(createNewFile("a folder", error));
    EXPECT_FALSE(error.reason.empty());
}

} // namespace
} // namespace velstrom
