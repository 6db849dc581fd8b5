/*
 * Checks writeHtmlDatasheet against real folders: which file appears, what it holds, and what
 * stays untouched when the save is refused. The outcome carries a failure text, and the tests
 * compare that text as well as the disk. Passing fixed clock texts makes the page predictable, so
 * it can be compared byte for byte with htmlDatasheetPage. Listing the whole folder also exposes a
 * temporary file left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "output/html_page.h"
#include "output/html_save.h"
#include "tests/output/html_save_support.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::fixturePath;
using testing::folderEntries;
using testing::kEvening;
using testing::kMorning;
using testing::mildSteel;
using testing::mildSteelNamed;
using testing::readFileBytes;
using testing::TempFolder;
using testing::writeFileBytes;

TEST(HtmlSave, WritesThePageUnderTheMaterialsNameInTheWorkingDirectory) {
    struct Case {
        std::string materialName;
        std::string fileOnDisk;
    };
    // The name on disk has lost its spaces, and a blank material name is no error: it gives a file
    // called just .htm.
    const Case cases[] = {
        {"Mild Steel", "MildSteel.htm"},
        {"  Cast  Iron  ", "CastIron.htm"},
        {"", ".htm"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const MaterialRecord record = mildSteelNamed(c.materialName);
        const HtmlSaveOutcome outcome = writeHtmlDatasheet(record, kMorning);
        EXPECT_TRUE(outcome.saved()) << outcome.failure;
        EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{c.fileOnDisk});
        EXPECT_EQ(readFileBytes(folder / c.fileOnDisk), htmlDatasheetPage(record, kMorning));
    }
}

TEST(HtmlSave, ReplacesAnEarlierPageWithoutAsking) {
    TempFolder folder;
    // The earlier file is longer than a page, so old bytes left over at the end would show up in
    // the comparison.
    writeFileBytes(folder / "MildSteel.htm", std::string(5000, 'o'));
    ASSERT_TRUE(writeHtmlDatasheet(mildSteel(), kMorning).saved());
    // Both saves use the same record, so only the evening clock texts tell the second page from
    // the first.
    ASSERT_TRUE(writeHtmlDatasheet(mildSteel(), kEvening).saved());
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"MildSteel.htm"});
    EXPECT_EQ(readFileBytes(folder / "MildSteel.htm"), htmlDatasheetPage(mildSteel(), kEvening));
}

// Each refusal leaves the folder exactly as it was: no page, no temporary file.
TEST(HtmlSave, RefusesNamesThatAreNotPortableFileNames) {
    struct Case {
        std::string materialName;
        std::string failure;
    };
    // Names are judged after their spaces are dropped, which is how "lpt 1" becomes the device
    // lpt1. The first offending character is the one reported: "<b>Steel</b>" also holds '>' and
    // '/', but the text names '<'. For "Nul.Steel" only the part before the first dot counts, and
    // the message keeps the user's spelling.
    const Case cases[] = {
        {"What?", "a file name cannot hold the character '?'"},
        {"Steel*", "a file name cannot hold the character '*'"},
        {"Steel/Iron", "a file name cannot hold the character '/'"},
        {"Steel\\Iron", "a file name cannot hold the character '\\'"},
        {"C: Steel", "a file name cannot hold the character ':'"},
        {"<b>Steel</b>", "a file name cannot hold the character '<'"},
        {"Glass\tFibre", "a file name cannot hold control characters (here byte 0x09)"},
        {"CON", "\"CON\" is the name of a Windows device, not of a file"},
        {"lpt 1", "\"lpt1\" is the name of a Windows device, not of a file"},
        {"Nul.Steel", "\"Nul\" is the name of a Windows device, not of a file"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const HtmlSaveOutcome outcome =
            writeHtmlDatasheet(mildSteelNamed(c.materialName), kMorning);
        EXPECT_EQ(outcome.failure, c.failure) << c.materialName;
        EXPECT_TRUE(folderEntries(folder.path()).empty()) << c.materialName;
    }
}

TEST(HtmlSave, RefusesANameOfNulBytes) {
    TempFolder folder;
    MaterialRecord record = mildSteel();
    // Fills the field directly, because a blank name set through setField ends as .htm and is
    // accepted. NUL bytes are not dropped like spaces, so the check meets them and reports byte
    // 0x00.
    std::memset(record.materialName, 0, sizeof record.materialName);
    const HtmlSaveOutcome outcome = writeHtmlDatasheet(record, kMorning);
    EXPECT_EQ(outcome.failure, "a file name cannot hold control characters (here byte 0x00)");
    EXPECT_TRUE(folderEntries(folder.path()).empty());
}

TEST(HtmlSave, LeavesAReadOnlyPageAsItWas) {
    TempFolder folder;
    const std::string earlier = "<html>kept</html>";
    writeFileBytes(folder / "MildSteel.htm", earlier);
    // Takes away write permission on the file while the folder stays writable. On POSIX systems a
    // rename over the file would still succeed, so the refusal has to come from the file's own
    // permissions.
    fs::permissions(folder / "MildSteel.htm", fs::perms::owner_read | fs::perms::group_read);
    const HtmlSaveOutcome outcome = writeHtmlDatasheet(mildSteel(), kMorning);
    EXPECT_EQ(outcome.failure, "the file is read-only");
    EXPECT_EQ(readFileBytes(folder / "MildSteel.htm"), earlier);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"MildSteel.htm"});
}

TEST(HtmlSave, DoesNotReplaceAFolderOfTheSameName) {
    TempFolder folder;
    fs::create_directory(folder / "MildSteel.htm");
    const HtmlSaveOutcome outcome = writeHtmlDatasheet(mildSteel(), kMorning);
    // Only the refusal is required here, not its wording; the folder must survive with nothing
    // beside it.
    EXPECT_FALSE(outcome.saved());
    EXPECT_TRUE(fs::is_directory(folder / "MildSteel.htm"));
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"MildSteel.htm"});
}

// A link planted under the page's name: the page replaces the link, and what it leads to (the
// data file, a file elsewhere, nothing, a folder) stays exactly as it was.
} // namespace
} // namespace velstrom
