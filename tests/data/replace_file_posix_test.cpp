/*
 * Checks on Linux how replaceFileAtomically and createNewFile behave when an earlier save was
 * killed, a write fails, a folder is missing or a link is in the way. Each test works in its own
 * TempFolder and passes bare names, so it relies on that folder being the current one. The write
 * that must fail runs in a child process, which hands its result back as text.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_access.h"
#include "tests/data/child_process_posix.h"
#include "tests/data/data_test_support.h"
#include "tests/support/temp_folder.h"

// Process ids, resource limits and the system's texts as Linux has them.

namespace velstrom {
namespace {

using testing::folderEntries;
using testing::readFileBytes;
using testing::runInChild;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

TEST(ReplaceFile, RemovesWhatAKilledSaveLeftButNotWhatARunningOneWrites) {
    TempFolder folder;
    // A process that has ended, and one that runs: this test's own.
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    // Until it is waited for, an ended child keeps its id as a zombie and could still pass for a
    // running process.
    waitpid(ended, nullptr, 0);
    const std::string stale =
        testing::temporaryName("out.dat", static_cast<std::uint64_t>(ended), 0);
    const std::string running =
        testing::temporaryName("out.dat", static_cast<std::uint64_t>(getpid()), 7);
    writeFileBytes(folder / stale, "half");
    writeFileBytes(folder / running, "half");
    writeFileBytes(folder / "other.dat.saving-1-0", "not ours");
    const std::string text = "new";
    const ByteRange piece{text.data(), text.size()};
    FileError error;
    ASSERT_TRUE(replaceFileAtomically("out.dat", {&piece, 1}, error)) << error.reason;
    EXPECT_EQ(folderEntries(folder.path()), (Names{"other.dat.saving-1-0", "out.dat", running}));
}

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder folder;
    writeFileBytes(folder / "out.dat", "the old contents");
    const auto result = runInChild([] {
        // Writing past the limit raises SIGXFSZ, which by default kills the process; ignored, it
        // lets the write fail with an error instead. Of the 100000 bytes at most 4096 fit, and the
        // lowered limit ends with the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(100000, 'b');
        const ByteRange piece{big.data(), big.size()};
        FileError error;
        const bool replaced = replaceFileAtomically("out.dat", {&piece, 1}, error);
        return std::string(replaced ? "replaced" : "refused") + ": " + error.reason;
    });
    ASSERT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.output, "refused: file too large");
    EXPECT_EQ(readFileBytes(folder / "out.dat"), "the old contents");
    EXPECT_EQ(folderEntries(folder.path()), Names{"out.dat"});
}

TEST(ReplaceFile, AMissingFolderIsToldInTheSystemsWords) {
    TempFolder folder;
    FileError error;
    EXPECT_FALSE(replaceFileAtomically("no such folder/out.dat", {}, error));
    EXPECT_EQ(error.reason, "no such file or directory");
}

TEST(CreateNewFile, RefusesADanglingLink) {
    TempFolder folder;
    // The link's target does not exist, so a check that follows links would find nothing here.
    // Creation must refuse the name and must not make the target through the link.
    std::filesystem::create_symlink("nowhere", folder / "link.dat");
    FileError error;
    EXPECT_FALSE(createNewFile("link.dat", error));
    EXPECT_EQ(error.reason, "file exists");
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
}

} // namespace
} // namespace velstrom
