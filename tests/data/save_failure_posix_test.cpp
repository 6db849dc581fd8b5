/*
 * Saves a table where Linux stands in the way, and checks the outcome, the exact message and the
 * bytes left on disk. The common path is to write VELSTROM.DAT, load it and add one record with
 * loadAndAdd, then call saveTable, which turns to a numbered side file beside the data file and
 * after that to one in the home folder. Size limits and changes of user are made in a child
 * process, so that they end with it. The child reports in one string whose parts are split by "|"
 * and picked out by field.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/material_table.h"
#include "tests/data/child_process_posix.h"
#include "tests/data/data_test_support.h"
#include "tests/data/save_test_support.h"
#include "tests/support/temp_folder.h"

// What only Linux shows: resource limits, permission bits of folders, another user, pipes and
// devices in the data file's place.

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::dataFileBytes;
using testing::describe;
using testing::field;
using testing::folderEntries;
using testing::HomeFolderAt;
using testing::loadAndAdd;
using testing::makeRecord;
using testing::readFileBytes;
using testing::recordBytes;
using testing::recordsNamed;
using testing::runInChild;
using testing::slotsOf;
using testing::TempFolder;
using testing::writeFileBytes;

using Names = std::vector<std::string>;

TEST(SaveFailure, AWriteCutShortLeavesTheOldFileWholeAndSaysWhy) {
    TempFolder folder;
    std::vector<std::string> names;
    // The table saved has 101 records, these 100 and the added one. For the child's limit of 65536
    // bytes to cut the write short, a record must be longer than 648 bytes: 101 times 648 is
    // 65448, which would still fit.
    for (int n = 0; n < 100; ++n) {
        names.push_back("Material " + std::to_string(1000 + n));
    }
    const std::string old = recordsNamed(names);
    // Written by the parent, which has no lowered limit, so the old file can be of full length.
    writeFileBytes(folder / "VELSTROM.DAT", old);
    fs::create_directory(folder / "home");
    // Closes the last way out: with the home folder read-only too, the changes have nowhere to go.
    chmod((folder / "home").c_str(), 0555);
    // Set before the child is started, because the child works with a copy of this process's
    // state.
    HomeFolderAt home(folder / "home");
    // The file may grow no further than 64 KiB in the child: the save fails part-way through.
    const auto result = runInChild([] {
        // Without this the signal for passing the limit would kill the child before saveTable
        // could report anything.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        MaterialTable table;
        loadAndAdd(table);
        return describe(saveTable(table));
    });
    ASSERT_TRUE(result.exitedNormally);
    // describe gives four parts: whether anything was written, whether the save failed, where the
    // changes went and the message. That is why the message is field 3 here, and field 6 where
    // three other parts precede it.
    EXPECT_EQ(field(result.output, 0), "not written");
    EXPECT_EQ(field(result.output, 1), "failed");
    // The message gives a reason for each place tried, in order. The data file and the side file
    // beside it both run into the size limit, while the home folder fails on its permissions.
    EXPECT_EQ(field(result.output, 3),
              "Velstrom could not save your changes to \"VELSTROM.DAT\": file too large. "
              "\"VELSTROM.DAT\" is left as it was. Your changes could not be saved to "
              "\"VELSTROM-unsaved-1.DAT\" instead (file too large) nor to \"" +
                  (folder / "home" / "VELSTROM-unsaved-1.DAT").string() +
                  "\" (the folder is read-only).");
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
    // Neither a temporary file nor a half-written side file may remain from the two attempts that
    // ran out of room.
    EXPECT_EQ(folderEntries(folder.path()), (Names{"VELSTROM.DAT", "home"}));
    EXPECT_TRUE(folderEntries(folder / "home").empty());
}

TEST(SaveFailure, AReadOnlyFolderSendsTheChangesToTheHomeFolder) {
    for (const bool homeWritable : {true, false}) {
        TempFolder folder;
        const std::string old = recordsNamed({"Zinc"});
        writeFileBytes(folder / "VELSTROM.DAT", old);
        // This also makes the home folder, so its permissions can be changed just below and it
        // shows up among the entries at the end.
        HomeFolderAt home(folder / "home");
        const std::string inHome = (folder / "home" / "VELSTROM-unsaved-1.DAT").string();
        if (!homeWritable) {
            chmod((folder / "home").c_str(), 0555);
        }
        MaterialTable table;
        loadAndAdd(table);
        // The folder is closed after the load, so that the save alone meets the obstacle.
        chmod(folder.path().c_str(), 0555);
        const SaveOutcome outcome = saveTable(table);
        // Opened again before the checks, since a failed assertion must not leave a folder that
        // cannot be cleaned up.
        chmod(folder.path().c_str(), 0755);
        EXPECT_TRUE(outcome.failed);
        // The two flags answer different questions. failed says that the data file itself was not
        // saved, which holds in both rounds; written says that the changes reached some file,
        // which depends on the home folder.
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
            // The side file holds the whole table and not just the change: the loaded Zinc as well
            // as the new record.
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
    // Number 1 is taken by an earlier run whose changes must survive, so this run has to move on
    // to number 2.
    writeFileBytes(folder / "VELSTROM-unsaved-1.DAT", "an earlier run's changes");
    chmod((folder / "VELSTROM.DAT").c_str(), 0);
    // An administrator reads every file, so the program runs as an ordinary user here.
    chmod(folder.path().c_str(), 0777);
    const auto result = runInChild([] {
        if (geteuid() == 0) {
            // The group is given up before the user, because once the user is an ordinary one the
            // process may no longer change its group.
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
                // This text has no "|", so it becomes field 0 as a whole, and the check on that
                // field stops the test and prints it.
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
    // The side file's name is settled and told to the user at the start. The save further down
    // must then use that same name, or the promise made here would be false.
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
    // With no permission bits even the owner cannot read the file, so they are restored for the
    // test's own look at it.
    chmod((folder / "VELSTROM.DAT").c_str(), 0644);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), old);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM-unsaved-1.DAT"), "an earlier run's changes");
    // The unread records are not in the table, so the side file has the added one alone. Writing
    // that over VELSTROM.DAT would have lost Zinc and Iron.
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
    // Each case can hang a careless load in its own way: opening a pipe may wait for the other
    // end, and /dev/zero gives bytes without end, so reading up to the end of the file would never
    // finish.
    const Case cases[] = {
        {"a pipe this user may only read", [] { mkfifo("VELSTROM.DAT", 0444); }},
        {"a pipe this user may write", [] { mkfifo("VELSTROM.DAT", 0666); }},
        {"a link to a device", [] { fs::create_symlink("/dev/zero", "VELSTROM.DAT"); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // The cases use a bare name, so they may run only once the temporary folder is in place.
        c.make();
        // symlink_status looks at the entry itself and opens nothing, so it neither blocks on the
        // pipe nor follows the link to the device.
        const bool isPipe = fs::is_fifo(fs::symlink_status(folder / "VELSTROM.DAT"));
        // A child that becomes an ordinary user must still be able to create the side file here.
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
        // The alarm's signal kills a child that is still waiting, and a child ended by a signal
        // did not exit normally.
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
        // The entry must still be of the kind it was: a pipe in the first two cases, a link in the
        // third. A save that renamed a new file over it would leave a regular file here.
        EXPECT_EQ(fs::is_fifo(fs::symlink_status(folder / "VELSTROM.DAT")), isPipe) << c.what;
        EXPECT_EQ(fs::is_symlink(folder / "VELSTROM.DAT"), !isPipe) << c.what;
    }
}

} // namespace
} // namespace velstrom
