#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/material_table.h"
#include "tests/data/child_process_posix.h"
#include "tests/data/data_test_support.h"
#include "tests/support/other_opener.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::dataFileBytes;
using testing::folderEntries;
using testing::HomeFolderAt;
using testing::makeRecord;
using testing::OtherOpener;
using testing::readFileBytes;
using testing::recordBytes;
using testing::runInChild;
using testing::slotsOf;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

std::string recordsNamed(const std::vector<std::string>& names) {
    std::string bytes;
    for (const std::string& name : names) {
        bytes += recordBytes(makeRecord({name}));
    }
    return bytes;
}

// A table loaded from the folder's data file, with one record added ("Added").
void loadAndAdd(MaterialTable& table, LoadOutcome* loaded = nullptr) {
    const LoadOutcome outcome = loadTable(table);
    if (loaded) {
        *loaded = outcome;
    }
    ASSERT_TRUE(appendSlot(table));
    storeSlot(table, table.currentIndex, makeRecord({"Added"}));
    table.modified = true;
}

std::string describe(const SaveOutcome& outcome) {
    return std::string(outcome.written ? "written" : "not written") + "|" +
           (outcome.failed ? "failed" : "ok") + "|" + outcome.savedTo + "|" + outcome.message;
}

// The child's answer, split at '|' (no message holds one).
std::string field(const std::string& described, int n) {
    std::size_t start = 0;
    for (int k = 0; k < n && start != std::string::npos; ++k) {
        start = described.find('|', start);
        start = start == std::string::npos ? start : start + 1;
    }
    if (start == std::string::npos) {
        return {};
    }
    return described.substr(start, described.find('|', start) - start);
}

TEST(SaveFailure, AWriteCutShortLeavesTheOldFileWholeAndSaysWhy) {
    TempFolder folder;
    std::vector<std::string> names;
    for (int n = 0; n < 100; ++n) {
        names.push_back("Material " + std::to_string(1000 + n));
    }
    const std::string old = recordsNamed(names);
    writeFileBytes(folder / "VELSTROM.DAT", old);
    fs::create_directory(folder / "home");
    chmod((folder / "home").c_str(), 0555);
    HomeFolderAt home(folder / "home");
    // The file may grow no further than 64 KiB in the child: the save fails part-way through.
    const auto result = runInChild([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        MaterialTable table;
        loadAndAdd(table);
        return describe(saveTable(table));
    });
    ASSERT_TRUE(result.exitedNormally);
    EXPECT_EQ(field(result.output, 0), "not written");
    EXPECT_EQ(field(result.output, 1), "failed");
    EXPECT_EQ(field(result.output, 3),
              "Velstrom could not save your changes to \"VELSTROM.DAT\": file too large. "
              "\"VELSTROM.DAT\" is left as it was. Your changes could not be saved to "
              "\"VELSTROM-unsaved-1.DAT\" instead (file too large) nor to \"" +
                  (folder / "home" / "VELSTROM-unsaved-1.DAT").string() +
                  "\" (the folder is read-only).");
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
    EXPECT_EQ(folderEntries(folder.path()), (Names{"VELSTROM.DAT", "home"}));
    EXPECT_TRUE(folderEntries(folder / "home").empty());
}

TEST(SaveFailure, AReadOnlyFileIsNeverReplacedAndTheChangesGoBesideIt) {
    TempFolder folder;
    const std::string old = recordsNamed({"Zinc", "Iron"});
    writeFileBytes(folder / "VELSTROM.DAT", old);
    chmod((folder / "VELSTROM.DAT").c_str(), 0444);
    MaterialTable table;
    LoadOutcome loaded;
    loadAndAdd(table, &loaded);
    EXPECT_TRUE(loaded.readWhole);
    const SaveOutcome outcome = saveTable(table);
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.savedTo, "VELSTROM-unsaved-1.DAT");
    EXPECT_EQ(outcome.message,
              "Velstrom could not save your changes to \"VELSTROM.DAT\": the file is read-only. "
              "\"VELSTROM.DAT\" is left as it was; your changes were saved to "
              "\"VELSTROM-unsaved-1.DAT\".");
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM-unsaved-1.DAT"),
              recordsNamed({"Added", "Iron", "Zinc"}));
    EXPECT_EQ(folderEntries(folder.path()), (Names{"VELSTROM-unsaved-1.DAT", "VELSTROM.DAT"}));
}

// Nothing can be written beside the data file: the changes go to the user's home folder, and
// where that refuses them too, nothing is written and the message says why.
TEST(SaveFailure, AReadOnlyFolderSendsTheChangesToTheHomeFolder) {
    for (const bool homeWritable : {true, false}) {
        TempFolder folder;
        const std::string old = recordsNamed({"Zinc"});
        writeFileBytes(folder / "VELSTROM.DAT", old);
        HomeFolderAt home(folder / "home");
        const std::string inHome = (folder / "home" / "VELSTROM-unsaved-1.DAT").string();
        if (!homeWritable) {
            chmod((folder / "home").c_str(), 0555);
        }
        MaterialTable table;
        loadAndAdd(table);
        chmod(folder.path().c_str(), 0555);
        const SaveOutcome outcome = saveTable(table);
        chmod(folder.path().c_str(), 0755);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.written, homeWritable);
        const std::string lead =
            "Velstrom could not save your changes to \"VELSTROM.DAT\": the folder is read-only. "
            "\"VELSTROM.DAT\" is left as it was. ";
        if (homeWritable) {
            EXPECT_EQ(outcome.savedTo, inHome);
            EXPECT_EQ(outcome.message, lead +
                                           "Nothing could be written beside it (the folder is "
                                           "read-only), so your changes were saved to \"" +
                                           inHome + "\" instead.");
            EXPECT_EQ(readFileBytes(inHome), recordsNamed({"Added", "Zinc"}));
        } else {
            EXPECT_EQ(outcome.message, lead +
                                           "Your changes could not be saved to "
                                           "\"VELSTROM-unsaved-1.DAT\" instead (the folder is "
                                           "read-only) nor to \"" +
                                           inHome + "\" (the folder is read-only).");
            EXPECT_TRUE(folderEntries(folder / "home").empty());
        }
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
        EXPECT_EQ(folderEntries(folder.path()), (Names{"VELSTROM.DAT", "home"}));
    }
}

TEST(SaveFailure, AFileUnreadableAtStartIsNeverOverwritten) {
    TempFolder folder;
    const std::string old = recordsNamed({"Zinc", "Iron"});
    writeFileBytes(folder / "VELSTROM.DAT", old);
    writeFileBytes(folder / "VELSTROM-unsaved-1.DAT", "an earlier run's changes");
    chmod((folder / "VELSTROM.DAT").c_str(), 0);
    // An administrator reads every file, so the program runs as an ordinary user here.
    chmod(folder.path().c_str(), 0777);
    const auto result = runInChild([] {
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
                return std::string("cannot become an ordinary user");
            }
        }
        MaterialTable table;
        LoadOutcome loaded;
        loadAndAdd(table, &loaded);
        const int count = table.count;
        return std::string(loaded.readWhole ? "whole" : "unread") + "|" + std::to_string(count) +
               "|" + loaded.message + "|" + describe(saveTable(table));
    });
    ASSERT_TRUE(result.exitedNormally);
    const std::string& out = result.output;
    ASSERT_EQ(field(out, 0), "unread") << out;
    EXPECT_EQ(field(out, 1), "1"); // only the added record
    EXPECT_EQ(field(out, 2),
              "Velstrom could not read the data file \"VELSTROM.DAT\": permission denied.\n\n"
              "The program starts with no records. \"VELSTROM.DAT\" is left as it is; changes "
              "you make will be saved to \"VELSTROM-unsaved-2.DAT\".");
    EXPECT_EQ(field(out, 3), "written");
    EXPECT_EQ(field(out, 4), "failed");
    EXPECT_EQ(field(out, 5), "VELSTROM-unsaved-2.DAT");
    EXPECT_EQ(field(out, 6),
              "\"VELSTROM.DAT\" could not be read when Velstrom started, so Velstrom did not "
              "overwrite it. \"VELSTROM.DAT\" is left as it was; your changes were saved to "
              "\"VELSTROM-unsaved-2.DAT\".");
    chmod((folder / "VELSTROM.DAT").c_str(), 0644);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM-unsaved-1.DAT"), "an earlier run's changes");
    EXPECT_EQ(readFileBytes(folder / "VELSTROM-unsaved-2.DAT"), recordsNamed({"Added"}));
}

// A pipe or a device under the data file's name: the start never waits on it (a pipe that
// this user may only read would wait for a writer for ever), the user is told as for any
// unreadable file, and it is never replaced.
TEST(SaveFailure, ADataFileThatIsAPipeOrADeviceNeitherBlocksTheStartNorIsReplaced) {
    struct Case {
        const char* what;
        void (*make)();
    };
    const Case cases[] = {
        {"a pipe this user may only read", [] { mkfifo("VELSTROM.DAT", 0444); }},
        {"a pipe this user may write", [] { mkfifo("VELSTROM.DAT", 0666); }},
        {"a link to a device", [] { fs::create_symlink("/dev/zero", "VELSTROM.DAT"); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        c.make();
        const bool isPipe = fs::is_fifo(fs::symlink_status(folder / "VELSTROM.DAT"));
        chmod(folder.path().c_str(), 0777);
        const auto result = runInChild([] {
            // A start that blocks ends here instead of hanging the test.
            alarm(10);
            // An administrator may open the pipe for writing, which does not wait; an ordinary
            // user may not.
            if (geteuid() == 0) {
                const passwd* nobody = getpwnam("nobody");
                if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
                    return std::string("cannot become an ordinary user");
                }
            }
            MaterialTable table;
            LoadOutcome loaded;
            loadAndAdd(table, &loaded);
            return std::string(loaded.readWhole ? "whole" : "unread") + "|" +
                   std::to_string(table.count) + "|" + loaded.message + "|" +
                   describe(saveTable(table));
        });
        ASSERT_TRUE(result.exitedNormally) << c.what << ": the start blocked";
        const std::string& out = result.output;
        EXPECT_EQ(field(out, 0), "unread") << c.what << ": " << out;
        EXPECT_EQ(field(out, 1), "1") << c.what;
        EXPECT_EQ(field(out, 2),
                  "Velstrom could not read the data file \"VELSTROM.DAT\": it is not a regular "
                  "file.\n\nThe program starts with no records. \"VELSTROM.DAT\" is left as it "
                  "is; changes you make will be saved to \"VELSTROM-unsaved-1.DAT\".")
            << c.what;
        EXPECT_EQ(field(out, 5), "VELSTROM-unsaved-1.DAT") << c.what;
        EXPECT_EQ(readFileBytes(folder / "VELSTROM-unsaved-1.DAT"), recordsNamed({"Added"}))
            << c.what;
        EXPECT_EQ(fs::is_fifo(fs::symlink_status(folder / "VELSTROM.DAT")), isPipe) << c.what;
        EXPECT_EQ(fs::is_symlink(folder / "VELSTROM.DAT"), !isPipe) << c.what;
    }
}

TEST(SaveFailure, AFileHeldByAnotherProgramIsLeftAlone) {
    TempFolder folder;
    const std::string old = recordsNamed({"Zinc", "Iron"});
    writeFileBytes(folder / "VELSTROM.DAT", old);
    {
        // Held through the whole load: nothing is read, the changes go beside it.
        OtherOpener other("VELSTROM.DAT");
        ASSERT_TRUE(other.holding());
        MaterialTable table;
        LoadOutcome loaded;
        loadAndAdd(table, &loaded);
        EXPECT_FALSE(loaded.readWhole);
        EXPECT_EQ(loaded.message,
                  "Velstrom could not read the data file \"VELSTROM.DAT\": the file is in use by "
                  "another program.\n\nThe program starts with no records. \"VELSTROM.DAT\" is "
                  "left as it is; changes you make will be saved to \"VELSTROM-unsaved-1.DAT\".");
        EXPECT_EQ(table.count, 1);
        const SaveOutcome outcome = saveTable(table);
        EXPECT_TRUE(outcome.written);
        EXPECT_EQ(outcome.savedTo, "VELSTROM-unsaved-1.DAT");
    }
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
    {
        // Loaded normally, then held at the time of the save.
        MaterialTable table;
        loadAndAdd(table);
        OtherOpener other("VELSTROM.DAT");
        ASSERT_TRUE(other.holding());
        const SaveOutcome outcome = saveTable(table);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.savedTo, "VELSTROM-unsaved-2.DAT");
        EXPECT_EQ(outcome.message,
                  "Velstrom could not save your changes to \"VELSTROM.DAT\": the file is in use "
                  "by another program. \"VELSTROM.DAT\" is left as it was; your changes were "
                  "saved to \"VELSTROM-unsaved-2.DAT\".");
    }
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM-unsaved-2.DAT"),
              recordsNamed({"Added", "Iron", "Zinc"}));
}

TEST(SaveFailure, AFileChangedByAnotherProgramSinceTheLoadIsNotOverwritten) {
    struct ChangeCase {
        const char* what;
        void (*change)(const fs::path& file);
    };
    const ChangeCase cases[] = {
        {"a record added",
         [](const fs::path& file) {
             writeFileBytes(file, recordsNamed({"Zinc", "Tin"}));
         }},
        {"same length, newer time",
         [](const fs::path& file) {
             writeFileBytes(file, recordsNamed({"Lead"}));
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
         }},
        {"replaced by another file",
         [](const fs::path& file) {
             writeFileBytes(file.string() + ".new", recordsNamed({"Gold", "Tin"}));
             fs::rename(file.string() + ".new", file);
         }},
        // What cp -p and rsync -t do: another file of the same length, with the old time.
        {"replaced by a file of the same length and time",
         [](const fs::path& file) {
             const auto time = fs::last_write_time(file);
             writeFileBytes(file.string() + ".new", recordsNamed({"Lead"}));
             fs::last_write_time(file.string() + ".new", time);
             fs::rename(file.string() + ".new", file);
         }},
        // An editor that rewrites the file in place, then touch -r.
        {"rewritten in place, the time set back",
         [](const fs::path& file) {
             const auto time = fs::last_write_time(file);
             // The system stamps changes with a clock of a few milliseconds' grain: let it
             // move on from the load's change time.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             std::FILE* inPlace = std::fopen(file.c_str(), "r+b");
             const std::string lead = recordsNamed({"Lead"});
             std::fwrite(lead.data(), 1, lead.size(), inPlace);
             std::fclose(inPlace);
             fs::last_write_time(file, time);
         }},
    };
    for (const ChangeCase& c : cases) {
        TempFolder folder;
        writeFileBytes(folder / "VELSTROM.DAT", recordsNamed({"Zinc"}));
        MaterialTable table;
        loadAndAdd(table);
        c.change(folder / "VELSTROM.DAT");
        const std::string theirs = readFileBytes(folder / "VELSTROM.DAT");
        const SaveOutcome outcome = saveTable(table);
        EXPECT_TRUE(outcome.failed) << c.what;
        EXPECT_EQ(outcome.message,
                  "\"VELSTROM.DAT\" was changed by another program after Velstrom read it, so "
                  "Velstrom did not overwrite it. \"VELSTROM.DAT\" is left as it was; your "
                  "changes were saved to \"VELSTROM-unsaved-1.DAT\".")
            << c.what;
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), theirs) << c.what;
        EXPECT_EQ(readFileBytes(folder / "VELSTROM-unsaved-1.DAT"), recordsNamed({"Added", "Zinc"}))
            << c.what;
    }
}

TEST(SaveFailure, AFileRemovedSinceTheLoadIsWrittenAfresh) {
    TempFolder folder;
    writeFileBytes(folder / "VELSTROM.DAT", recordsNamed({"Zinc"}));
    MaterialTable table;
    loadAndAdd(table);
    fs::remove(folder / "VELSTROM.DAT");
    const SaveOutcome outcome = saveTable(table);
    EXPECT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.failed) << outcome.message;
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), recordsNamed({"Added", "Zinc"}));
}

} // namespace
} // namespace velstrom
