/*
 * Feeds the tool CSV files with known faults and checks that each is refused with its place and
 * reason while the files on disk stay as they were. A table of Refusal cases drives one
 * parameterised test: kHeader and row() build the CSV text, the test writes it as in.csv in a
 * TempFolder, runs the import and searches stderr. The single tests after it cover values that
 * just fit, several faults in one file, overwriting with and without --force, and input that
 * cannot be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"

namespace velstrom::testing {
namespace {

// Eighteen column names, the count that row() fills up to. kRefusals copies this string during
// static initialisation, which runs from top to bottom within a file, so the header has to be
// defined above the table.
const std::string kHeader = "materialName,composition,costFactor,youngsModulus,density,"
                            "yieldStrength,tensileStrength,electricalConductivity,"
                            "thermalConductivity,meltingPoint,naturalForm,appearance,"
                            "everydayExamples,notableProperties,engineeringApplications,"
                            "processesAndTechniques,alsoSee,notes\r\n";

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// A row of eighteen cells with `cells` in front of empty ones.
std::string row(const std::string& cells, int given) {
    // `given` is the number of cells already in `cells`, which hold given - 1 separating commas.
    // For "Steel,Fe,123456789" and 3 that is 2 commas, plus 18 - 3 = 15 here: 17 commas, eighteen
    // cells. A comma inside quotes does not count as a separator. `given` must not exceed 18,
    // since a negative difference would turn into a huge length.
    return cells + std::string(static_cast<std::size_t>(18 - given), ',') + "\r\n";
}

struct Refusal {
    const char* label;
    std::string csv;
    const char* encoding;
    std::string where; // FILE:LINE:COLUMN:
    const char* why;   // part of the reason
};

const Refusal kRefusals[] = {
    {"value one byte too long", kHeader + row("Steel,Fe,123456789", 3), "utf-8",
     "in.csv:2:10:", "costFactor: the value is 9 bytes long in Windows-1252; the field holds 8"},
    // Two bytes of UTF-8 are one Windows-1252 byte: 64 e-acutes fit, 65 do not.
    // Two bytes of UTF-8 are one Windows-1252 byte: 64 e-acutes fit, 65 do not.
    {"too long counted in Windows-1252 bytes", kHeader + row("ok," + repeated("\xC3\xA9", 65), 2),
     "utf-8", "in.csv:2:4:", "composition: the value is 65 bytes long"},
    {"too long in the second line of a notes cell",
     kHeader + row("A", 1) +
         row(std::string(17, ',') + "\"line\r\n" + std::string(1030, 'n') + "\"", 18),
     "utf-8", "in.csv:3:18:", "notes: the value is 1036 bytes long"},
    {"character Windows-1252 cannot hold", kHeader + row("Steel,Fe \xE2\x88\x9E", 2), "utf-8",
     "in.csv:2:10:", "U+221E cannot be held in Windows-1252"},
    {"bytes that are not UTF-8", kHeader + row("Caf\xE9", 1), "utf-8",
     "in.csv:2:4:", "not valid UTF-8"},
    {"header with a wrong name",
     "materialName,composition,cost" + kHeader.substr(kHeader.find(",youngsModulus")) + row("A", 1),
     "utf-8", "in.csv:1:26:", "header column 3 is 'cost'; it must be 'costFactor'"},
    {"header with a column missing",
     kHeader.substr(0, kHeader.find(",notes")) + "\r\n" + row("A", 1), "utf-8",
     "in.csv:1:1:", "the header has 17 columns"},
    {"empty file", "", "utf-8", "in.csv:1:1:", "the file is empty"},
    {"unterminated quote", kHeader + row("A,\"Fe, C", 2), "utf-8",
     "in.csv:2:3:", "the quote that opens this cell is never closed"},
    {"text after a closing quote", kHeader + row("A,\"Fe\"x", 2), "utf-8",
     "in.csv:2:7:", "a closing quote must be followed by a comma"},
    {"quote inside an unquoted cell", kHeader + row("A,2\" pipe", 2), "windows-1252",
     "in.csv:2:4:", "a quote inside a cell that does not start with a quote"},
    {"row with too few cells", kHeader + "A,B,C\r\n", "utf-8",
     "in.csv:2:6:", "the row has 3 cells; every row must have 18"},
    {"row with too many cells", kHeader + row("A", 1).insert(0, "X,"), "utf-8",
     "in.csv:2:21:", "the row has 19 cells"},
    {"blank line between rows", kHeader + row("A", 1) + "\r\n" + row("B", 1), "utf-8",
     "in.csv:3:1:", "the row has 1 cell;"},
    {"unknown escape", kHeader + row("A,C:\\temp", 2), "utf-8",
     "in.csv:2:5:", "unknown escape \\t; a backslash starts one of"},
    {"backslash at the end of a cell", kHeader + row("A,B\\", 2), "utf-8",
     "in.csv:2:4:", "a backslash ends the cell"},
    {"fill escape before the cell's end", kHeader + row("A\\zB", 1), "utf-8",
     "in.csv:2:2:", "\\z (fill the rest of the field with NUL bytes) must end the cell"},
    {"hex escape without two digits", kHeader + row("A\\x4", 1), "utf-8",
     "in.csv:2:2:", "\\x must be followed by two hexadecimal digits"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.label;
}

class ImportRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ImportRefusal, ExitsOneNamesThePlaceAndWritesNothing) {
    const Refusal& refusal = GetParam();
    TempFolder folder;
    writeFileBytes("in.csv", refusal.csv);
    const ToolRun run = runTool({"import", "in.csv", "new.dat", "--encoding", refusal.encoding});
    EXPECT_EQ(run.status, 1);
    // The place first, then the reason on the same line.
    const std::size_t place = run.err.find(refusal.where + " ");
    // Has to be an ASSERT: substr below throws when it is given npos as its start.
    ASSERT_NE(place, std::string::npos) << run.err;
    // Cuts out the one line, so that a reason printed for some other place cannot satisfy the
    // check. If no line break follows, the count is huge and substr stops at the end of the text.
    const std::string line = run.err.substr(place, run.err.find('\n', place) - place);
    EXPECT_NE(line.find(refusal.why), std::string::npos) << line;
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("new.dat"));
    // Nothing beside it either: no temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// GoogleTest accepts letters, digits and underscores in a case name and wants each name to be
// unique. "fill escape before the cell's end" becomes fill_escape_before_the_cell_s_end, so two
// labels must differ in more than their punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ImportRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.label)) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The other side of the limits in kRefusals: 64 bytes of name and 8 of cost factor are accepted
// where one more byte of text would be refused.
TEST(ImportLimits, ValuesThatJustFitAreTaken) {
    TempFolder folder;
    const std::string sixtyFourAcutes = repeated("\xC3\xA9", 64);
    // Trailing spaces past the field's end are what padding gives anyway.
    writeFileBytes("in.csv", kHeader + row("\"" + sixtyFourAcutes + "    \",Fe,12345678", 3));
    const ToolRun run = runTool({"import", "in.csv", "new.dat"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string data = readFileBytes("new.dat");
    // One row gives one record of 1664 bytes. The test stops here on another size, as substr
    // throws when its start lies past the end.
    ASSERT_EQ(data.size(), 1664u);
    // The CSV held two bytes for each of these characters and the record holds one, which also
    // shows that the text is read as UTF-8 when no --encoding is given.
    EXPECT_EQ(data.substr(0, 64), std::string(64, '\xE9'));
    EXPECT_EQ(data.substr(128, 8), "12345678");
}

TEST(ImportLimits, EveryFaultIsReportedNotJustTheFirst) {
    TempFolder folder;
    // The same value is too long in two different columns: the third cell starts at column 5 in
    // the first row, the fifth at column 9 in the second.
    writeFileBytes("in.csv", kHeader + row("A,B,123456789", 3) + row("C,D,E,F,123456789", 5));
    const ToolRun run = runTool({"import", "in.csv", "new.dat"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("in.csv:2:5: costFactor"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("in.csv:3:9: density"), std::string::npos) << run.err;
}

TEST(ImportOverwrite, ExistingDataFileIsReplacedOnlyWithForce) {
    TempFolder folder;
    writeFileBytes("in.csv", kHeader + row("New", 1));
    writeFileBytes("old.dat", "the old records");

    const ToolRun refused = runTool({"import", "in.csv", "old.dat"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("old.dat exists; give --force"), std::string::npos);
    EXPECT_EQ(readFileBytes("old.dat"), "the old records");

    // Relies on the refused run having left old.dat in place, so that --force meets an existing
    // file.
    const ToolRun forced = runTool({"import", "in.csv", "old.dat", "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    // The name comes first in the record and is padded with spaces, hence the blank after "New".
    EXPECT_EQ(readFileBytes("old.dat").substr(0, 4), "New ");
}

// --force permits replacing the file but does not relax the checks of the CSV: a faulty row still
// ends the run before the old records are lost.
TEST(ImportOverwrite, RefusedCsvLeavesAForcedTargetWhole) {
    TempFolder folder;
    writeFileBytes("in.csv", kHeader + row("A,B,123456789", 3));
    writeFileBytes("old.dat", "the old records");
    EXPECT_EQ(runTool({"import", "in.csv", "old.dat", "--force"}).status, 1);
    EXPECT_EQ(readFileBytes("old.dat"), "the old records");
}

TEST(ExportOverwrite, ExistingCsvIsReplacedOnlyWithForce) {
    // Swapping the two names by mistake must not turn the data file into CSV text.
    TempFolder folder;
    const std::string dataFile = fixturePath("small.dat").string();
    writeFileBytes("notes.csv", "mine");
    const ToolRun refused = runTool({"export", dataFile, "notes.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(readFileBytes("notes.csv"), "mine");
    ASSERT_EQ(runTool({"export", dataFile, "notes.csv", "--force"}).status, 0);
    // Comparing all bytes with the stored export shows that nothing of the old text remains and
    // that the output is UTF-8 by default.
    EXPECT_EQ(readFileBytes("notes.csv"), readFileBytes(fixturePath("small-utf-8.csv")));
}

TEST(UnreadableInput, MissingFilesAndFoldersExitOneAndCreateNothing) {
    TempFolder folder;
    // A folder exists but cannot be read as a file; it must be reported as unreadable and not pass
    // for empty input.
    std::filesystem::create_directory("folder");
    const std::vector<std::vector<std::string>> commands{
        {"export", "missing.dat", "out.csv"},
        {"export", "folder", "out.csv"},
        {"import", "missing.csv", "new.dat"},
        {"import", "folder", "new.dat"},
        {"check", "missing.dat"},
        {"check", "folder"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        const ToolRun run = runTool(command);
        EXPECT_EQ(run.status, 1);
        // In each of these commands the input is the first name after the verb, so command[1] is
        // the one the message must give.
        EXPECT_NE(run.err.find("cannot read " + command[1]), std::string::npos) << run.err;
    }
    // All the commands shared one folder, so these checks cover the whole loop. An input opened in
    // a mode that creates files would show up as missing.dat.
    EXPECT_FALSE(std::filesystem::exists("missing.dat"));
    EXPECT_FALSE(std::filesystem::exists("out.csv"));
    EXPECT_FALSE(std::filesystem::exists("new.dat"));
}

} // namespace
} // namespace velstrom::testing
