// What the user is told when the data file cannot be read at start or cannot take the changes
// at the end: the whole program run, its message boxes answered as a user would.

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;
namespace fs = std::filesystem;

// Types a new name over the record on view and adds it as a new record.
void addRecordNamed(DialogHandle window, std::string_view name) {
    clearText(window, materialName);
    typeText(window, materialName, name);
    click(window, add);
}

// A message box whose text holds every piece, with the stop icon and the program's caption.
void expectStopMessage(const MessageBoxSeen& seen, std::initializer_list<std::string> pieces) {
    EXPECT_EQ(seen.caption, kProgramCaption);
    EXPECT_NE(seen.style & style::messageStopIcon, 0u) << seen.text;
    for (const std::string& piece : pieces) {
        EXPECT_NE(seen.text.find(piece), std::string::npos) << piece << " in: " << seen.text;
    }
}

// Read-only for everyone: on Windows the file's read-only attribute.
void makeReadOnly(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(SaveOutcome, AReadOnlyDataFileIsLeftWholeAndTheMessageNamesWhereTheChangesWent) {
    TempFolder folder;
    const SideFilesFolder sideFiles(folder);
    const std::string before = dataFileBytes(namedRecords(2));
    writeDataFile(folder, before);
    makeReadOnly(folder / kDataFileReadName);

    MessageBoxSeen atEnd;
    runProgramWith([&](DialogHandle window) {
        addRecordNamed(window, "Added");
        EXPECT_EQ(controlText(window, counter), "3 / 3");
        whenMessageBoxAppears(&atEnd);
        clickCloseBox(window);
    });

    expectStopMessage(atEnd,
                      {"read-only", "\"" + sideFiles.named("VELSTROM-unsaved-1.DAT") + "\""});
    EXPECT_EQ(readFileBytes(folder / kDataFileReadName), before);
    const std::string side = readFileBytes(sideFiles / "VELSTROM-unsaved-1.DAT");
    ASSERT_EQ(side.size(), 3 * kRecordSize);
    EXPECT_EQ(side.substr(0, kRecordSize).substr(0, 5), "Added"); // sorted first
    EXPECT_EQ(side.substr(kRecordSize), before);
}

TEST(SaveOutcome, AReadOnlyFolderSendsTheChangesToTheHomeFolderAndSaysWhere) {
    if (runsOnWindows()) {
        GTEST_SKIP() << "Linux only: on Windows a folder's read-only mark does not keep files out";
    }
    TempFolder folder;
    HomeFolderAt home(folder / "home");
    const std::string before = dataFileBytes(namedRecords(2));
    writeDataFile(folder, before);

    MessageBoxSeen atEnd;
    runProgramWith([&](DialogHandle window) {
        addRecordNamed(window, "Added");
        ::chmod(folder.path().string().c_str(), 0555);
        whenMessageBoxAppears(&atEnd);
        clickCloseBox(window);
    });
    ::chmod(folder.path().string().c_str(), 0755);

    const fs::path inHome = folder / "home" / "VELSTROM-unsaved-1.DAT";
    expectStopMessage(atEnd, {"the folder is read-only", "\"" + inHome.string() + "\""});
    EXPECT_EQ(readFileBytes(folder / kDataFileReadName), before);
    EXPECT_EQ(readFileBytes(inHome).size(), 3 * kRecordSize);
}

// Neither the data file's folder nor the home folder takes the changes: the user is asked, and
// they are lost only on Cancel.
TEST(SaveOutcome, WhenNoFileCanTakeTheChangesTheUserRetriesOrLetsThemGo) {
    if (runsOnWindows()) {
        GTEST_SKIP() << "Linux only: on Windows a folder's read-only mark does not keep files out";
    }
    for (const int pressed : {kRetryPressed, kCancelPressed}) {
        TempFolder folder;
        HomeFolderAt home(folder / "home");
        ::chmod((folder / "home").string().c_str(), 0555);
        const std::string before = dataFileBytes(namedRecords(2));
        writeDataFile(folder, before);

        MessageBoxSeen asked;
        runProgramWith([&](DialogHandle window) {
            addRecordNamed(window, "Added");
            ::chmod(folder.path().string().c_str(), 0555);
            // Before Retry, the user makes the folder writable again.
            answerNextMessageBox(&asked, pressed,
                                 [&] { ::chmod(folder.path().string().c_str(), 0755); });
            clickCloseBox(window);
        });
        ::chmod(folder.path().string().c_str(), 0755);

        expectStopMessage(asked, {"could not be saved to \"VELSTROM-unsaved-1.DAT\"",
                                  "home/VELSTROM-unsaved-1.DAT\" (the folder is read-only)",
                                  "Choose Retry to try again",
                                  "Cancel to close Velstrom and "
                                  "lose your changes"});
        EXPECT_EQ(asked.style, style::messageRetryCancel | style::messageStopIcon);
        const std::string after = readFileBytes(folder / kDataFileReadName);
        if (pressed == kRetryPressed) {
            ASSERT_EQ(after.size(), 3 * kRecordSize);
            EXPECT_EQ(after.substr(0, 5), "Added");
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(dataFilesIn(folder).size(), 1u);
        EXPECT_FALSE(fs::exists(folder / "VELSTROM-unsaved-1.DAT"));
        EXPECT_TRUE(fs::is_empty(folder / "home"));
    }
}

TEST(SaveOutcome, ADataFileThatCannotBeReadIsToldAtStartAndNeverOverwritten) {
    TempFolder folder;
    const SideFilesFolder sideFiles(folder);
    // A folder under the data file's name: it exists, yet no record can be read from it.
    fs::create_directory(folder / kDataFileReadName);

    MessageBoxSeen atStart;
    whenMessageBoxAppears(&atStart);
    MessageBoxSeen atEnd;
    runProgramWith([&](DialogHandle window) {
        EXPECT_EQ(controlText(window, counter), "0 / 0");
        addRecordNamed(window, "Typed anew");
        whenMessageBoxAppears(&atEnd);
        pressKey(window, Key::escape);
    });

    expectStopMessage(atStart, {kDataFileReadName});
    expectStopMessage(atStart, {"\"" + sideFiles.named("VELSTROM-unsaved-1.DAT") + "\""});
    expectStopMessage(
        atEnd, {"did not overwrite", "\"" + sideFiles.named("VELSTROM-unsaved-1.DAT") + "\""});
    EXPECT_TRUE(fs::is_directory(folder / kDataFileReadName));
    const std::string side = readFileBytes(sideFiles / "VELSTROM-unsaved-1.DAT");
    ASSERT_EQ(side.size(), kRecordSize);
    EXPECT_EQ(side.substr(0, 10), "Typed anew");
}

// A data file cut short in its last record: the start says so before the window is used, the
// records read are there to work with, and the save keeps the file as it was beside it.
TEST(SaveOutcome, AFileOfPartRecordsIsToldAtStartAndKeptWholeBesideTheSavedOne) {
    TempFolder folder;
    const std::vector<MaterialRecord> records = namedRecords(2);
    const std::string before = dataFileBytes(records) + std::string(100, 'x');
    writeDataFile(folder, before);

    MessageBoxSeen atStart;
    whenMessageBoxAppears(&atStart);
    runProgramWith([&](DialogHandle window) {
        EXPECT_EQ(controlText(window, counter), "1 / 2");
        EXPECT_EQ(controlText(window, materialName), "Material 1");
        addRecordNamed(window, "Added");
        clickCloseBox(window);
    });

    expectStopMessage(atStart,
                      {"\"VELSTROM.DAT\" is not a whole number of records",
                       "Velstrom read 2 whole records from it; the 100 bytes that follow make no "
                       "record.",
                       "keeps it as it is now, beside it, as \"VELSTROM.DAT.before-save-1\"."});
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT.before-save-1"), before);
    const std::string after = dataFileAfterRun(folder);
    ASSERT_EQ(after.size(), 3 * kRecordSize);
    EXPECT_EQ(after.substr(0, 5), "Added"); // sorted first
    EXPECT_EQ(after.substr(kRecordSize), dataFileBytes(records));
}

TEST(SaveOutcome, AnUnchangedTableSavesNothingAndSaysNothing) {
    TempFolder folder;
    const SideFilesFolder sideFiles(folder);
    const std::string before = dataFileBytes(namedRecords(2));
    writeDataFile(folder, before);
    makeReadOnly(folder / kDataFileReadName);

    runProgramWith([&](DialogHandle window) {
        click(window, next);
        chooseMenuItem(window, "&File", "&Close");
    });

    EXPECT_EQ(readFileBytes(folder / kDataFileReadName), before);
    EXPECT_FALSE(fs::exists(sideFiles / "VELSTROM-unsaved-1.DAT"));
}

} // namespace
} // namespace velstrom::testing
