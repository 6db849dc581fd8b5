#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"
#include "tests/data/save_test_support.h"
#include "tests/support/temp_folder.h"

// A data file on a USB stick: a FAT file system, which keeps no permission bits and no owners.
// The stick is a real FAT image, mounted through FUSE (fusefat) in the test's folder.

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::folderEntries;
using testing::HomeFolderAt;
using testing::loadAndAdd;
using testing::readFileBytes;
using testing::recordsNamed;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

constexpr long kFuseMagic = 0x65735546;

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A FAT image of a few megabytes, mounted at "stick" in the test's folder, which is the working
// folder while the stick is; unmounted at the end.
class UsbStick : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access("/dev/fuse", R_OK | W_OK) != 0) {
            GTEST_SKIP() << "no FUSE here (/dev/fuse) to mount a FAT image";
        }
        if (!run("command -v mkfs.vfat") || !run("command -v fusefat")) {
            GTEST_SKIP() << "needs dosfstools and fusefat (scripts/install-deps test)";
        }
        const fs::path image = folder_ / "stick.img";
        fs::create_directory(folder_ / "home");
        home_.emplace(folder_ / "home");
        mountPoint_ = folder_ / "stick";
        fs::create_directory(mountPoint_);
        ASSERT_TRUE(run("truncate -s 8M " + quoted(image) + " && mkfs.vfat " + quoted(image)));
        ASSERT_TRUE(run("fusefat -o rw+ " + quoted(image) + " " + quoted(mountPoint_)));
        struct statfs mounted {};
        ASSERT_EQ(statfs(mountPoint_.c_str(), &mounted), 0);
        ASSERT_EQ(mounted.f_type, kFuseMagic) << "the image is not mounted";
        mounted_ = true;
        fs::current_path(mountPoint_);
    }

    void TearDown() override {
        fs::current_path(folder_.path());
        if (mounted_ && !run("fusermount -u " + quoted(mountPoint_))) {
            run("fusermount -u -z " + quoted(mountPoint_));
        }
    }

    TempFolder folder_;
    // Changes that the stick would not take must not land in the real home folder.
    std::optional<HomeFolderAt> home_;
    fs::path mountPoint_;
    bool mounted_ = false;
};

// The file system refuses every change of a file's bits (ENOSYS), as fusefat does: the save
// takes the stick's file all the same, and leaves nothing else behind.
TEST_F(UsbStick, ASaveReplacesTheDataFileOnAFileSystemWithoutModes) {
    writeFileBytes("VELSTROM.DAT", recordsNamed({"Zinc", "Iron"}));
    ASSERT_NE(chmod("VELSTROM.DAT", 0644), 0) << "this FAT driver keeps modes after all";

    MaterialTable table;
    loadAndAdd(table);
    const SaveOutcome saved = saveTable(table);
    EXPECT_TRUE(saved.written) << saved.message;
    EXPECT_FALSE(saved.failed) << saved.message;
    EXPECT_EQ(readFileBytes("VELSTROM.DAT"), recordsNamed({"Added", "Iron", "Zinc"}));
    EXPECT_EQ(folderEntries("."), Names{"VELSTROM.DAT"});

    // And again from that file, as at the next run.
    MaterialTable next;
    loadAndAdd(next);
    EXPECT_FALSE(saveTable(next).failed);
    EXPECT_EQ(readFileBytes("VELSTROM.DAT"), recordsNamed({"Added", "Added", "Iron", "Zinc"}));
}

// A side file made there (the data file changed under the program) is made all the same.
TEST_F(UsbStick, ASideFileIsMadeOnAFileSystemWithoutModes) {
    writeFileBytes("VELSTROM.DAT", recordsNamed({"Zinc"}));
    MaterialTable table;
    loadAndAdd(table);
    // Another program's copy renamed into its place (fusefat cannot cut a file short).
    writeFileBytes("theirs", recordsNamed({"Zinc", "Tin"}));
    fs::rename("theirs", "VELSTROM.DAT");
    const SaveOutcome saved = saveTable(table);
    EXPECT_TRUE(saved.failed);
    EXPECT_EQ(saved.savedTo, "VELSTROM-unsaved-1.DAT") << saved.message;
    EXPECT_EQ(readFileBytes("VELSTROM-unsaved-1.DAT"), recordsNamed({"Added", "Zinc"}));
    EXPECT_EQ(readFileBytes("VELSTROM.DAT"), recordsNamed({"Zinc", "Tin"}));
}

} // namespace
} // namespace velstrom
