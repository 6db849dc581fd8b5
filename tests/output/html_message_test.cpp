/*
 * Checks what the user sees and what lands on disk when a datasheet is saved as HTML. The first
 * test calls saveDatasheetAsHtml directly with a table of outcomes; the other two start the whole
 * program and choose the command from the File menu. Each run has a fresh TempFolder, where the
 * page is looked for although the command is given no path. The message box watcher is set before
 * the command runs, and its findings are read afterwards.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/run_program.h"
#include "output/html_page.h"
#include "tests/support/record_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/ui_driver.h"
#include "ui/datasheet_commands.h"

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::fixturePath;
using testing::readFileBytes;
using testing::TempFolder;
using testing::writeFileBytes;

// An empty name keeps the one in the fixture, so a record with a blank name cannot be made with
// this helper.
MaterialRecord mildSteelNamed(std::string_view name) {
    MaterialRecord record = testing::recordFixture("html_mild_steel.rec");
    if (!name.empty()) {
        setField(record, 0, name);
    }
    return record;
}

// The saved page equals the expected one except for the clock texts, which must have their
// shapes: hh:mm:ss and mm-dd-yyyy.
void expectPageBesidesTheClock(const std::string& saved, const MaterialRecord& record) {
    // The command takes no clock texts, so the time it writes is unknown here. The expected page
    // gets nines instead, and within the 22 characters of the clock (8 for the time, 4 for " on ",
    // 10 for the date) a nine stands for any digit. Outside them a nine in the record must match
    // exactly.
    const std::string expected = htmlDatasheetPage(record, {"99:99:99", "99-99-9999"});
    // Equal sizes come first, because the loop below indexes saved with positions found in
    // expected.
    ASSERT_EQ(saved.size(), expected.size());
    const std::size_t clock = expected.find("99:99:99 on 99-99-9999");
    ASSERT_NE(clock, std::string::npos);
    EXPECT_EQ(saved.substr(0, clock), expected.substr(0, clock));
    for (std::size_t i = clock; i < clock + 22; ++i) {
        if (expected[i] == '9') {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(saved[i])))
                << saved.substr(clock, 22);
        } else {
            EXPECT_EQ(saved[i], expected[i]) << saved.substr(clock, 22);
        }
    }
    EXPECT_EQ(saved.substr(clock + 22), expected.substr(clock + 22));
}

TEST(HtmlSaveCommand, TellsTheOutcomeInAMessageBox) {
    struct Case {
        const char* what;
        std::string materialName; // empty: Mild Steel
        bool hasRecord;
        bool readOnlyPage;
        std::string text;
        std::uint32_t style;
    };
    // Style 0 goes with the one successful save and 0x10 with each refusal. In the "empty table"
    // row the record is still filled in, so hasRecord alone brings about the refusal.
    const Case cases[] = {
        {"saved", "", true, false, "Saving datasheet as HTML", 0},
        {"empty table", "", false, false,
         "There is no record on view, so no datasheet was saved as HTML.", 0x10},
        {"forbidden character", "What?", true, false,
         "Could not save the datasheet as \"What?.htm\": a file name cannot hold the character "
         "'?'.",
         0x10},
        {"device name", "Con", true, false,
         "Could not save the datasheet as \"Con.htm\": \"Con\" is the name of a Windows device, "
         "not of a file.",
         0x10},
        {"control character", "Glass\tFibre", true, false,
         "Could not save the datasheet as \"Glass\\x09Fibre.htm\": a file name cannot hold "
         "control characters (here byte 0x09).",
         0x10},
        {"read-only page", "", true, true,
         "Could not save the datasheet as \"MildSteel.htm\": the file is read-only.", 0x10},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string earlier = "<html>kept</html>";
        if (c.readOnlyPage) {
            writeFileBytes(folder / "MildSteel.htm", earlier);
            fs::permissions(folder / "MildSteel.htm", fs::perms::owner_read);
        }
        const MaterialRecord record = mildSteelNamed(c.materialName);
        testing::MessageBoxSeen seen;
        // Must precede the command, since seen is read as soon as the command returns.
        testing::whenMessageBoxAppears(&seen);
        saveDatasheetAsHtml(record, c.hasRecord);
        EXPECT_TRUE(testing::allAnswersRan()) << c.what;
        EXPECT_EQ(seen.text, c.text) << c.what;
        EXPECT_EQ(seen.caption, "Velstrom") << c.what;
        EXPECT_EQ(seen.style, c.style) << c.what;

        // The style tells which state of the disk to expect: a new page, the earlier page byte for
        // byte, or, for the other refusals, a folder with nothing in it.
        const bool saved = c.style == 0;
        if (saved) {
            expectPageBesidesTheClock(readFileBytes(folder / "MildSteel.htm"), record);
        } else if (c.readOnlyPage) {
            EXPECT_EQ(readFileBytes(folder / "MildSteel.htm"), earlier);
        } else {
            EXPECT_TRUE(fs::is_empty(folder.path())) << c.what;
        }
    }
}

// Through the main window's File menu: the page holds the record as last stored, not what the
// user has typed since.
TEST(HtmlSaveCommand, SavesTheRecordOnViewFromTheFileMenu) {
    TempFolder folder;
    const MaterialRecord record = mildSteelNamed("");
    // The data file is a single record in its raw bytes, and has to exist before runProgram
    // starts.
    writeFileBytes(folder / "VELSTROM.DAT",
                   std::string(reinterpret_cast<const char*>(&record), sizeof record));
    testing::MessageBoxSeen seen;
    // Handed over before runProgram, because the window it looks for exists only while the program
    // runs. The captured locals stay alive until runProgram returns.
    testing::runInEventLoop([&] {
        const DialogHandle window = testing::findDialog("Velstrom - Korvathen");
        ASSERT_NE(window, 0u);
        testing::typeText(window, 102, " (edited)");
        // Proves that the typing reached the field; otherwise the comparison with the stored
        // record would show nothing.
        EXPECT_NE(testing::controlText(window, 102).find("(edited)"), std::string::npos);
        testing::whenMessageBoxAppears(&seen);
        testing::chooseMenuItem(window, "&File", "&Save datasheet as HTML");
        testing::pressKey(window, testing::Key::escape);
    });
    runProgram();
    EXPECT_TRUE(testing::allAnswersRan());
    EXPECT_EQ(seen.text, "Saving datasheet as HTML");
    expectPageBesidesTheClock(readFileBytes(folder / "MildSteel.htm"), record);
}

// No VELSTROM.DAT is written here, so the program starts without a record.
TEST(HtmlSaveCommand, WritesNoPageForAnEmptyTable) {
    TempFolder folder;
    testing::MessageBoxSeen seen;
    testing::runInEventLoop([&] {
        const DialogHandle window = testing::findDialog("Velstrom - Korvathen");
        ASSERT_NE(window, 0u);
        testing::whenMessageBoxAppears(&seen);
        testing::chooseMenuItem(window, "&File", "&Save datasheet as HTML");
        testing::pressKey(window, testing::Key::escape);
    });
    runProgram();
    EXPECT_TRUE(testing::allAnswersRan());
    EXPECT_EQ(seen.text, "There is no record on view, so no datasheet was saved as HTML.");
    EXPECT_EQ(seen.style, 0x10u);
    // Looks for pages only, as the program may leave other files in the folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".htm") << entry.path();
    }
}

} // namespace
} // namespace velstrom
