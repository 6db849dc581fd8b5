// The printed datasheet's layout as values: its lines with their fonts, the notes split, the
// footer and the position arithmetic.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/material_record.h"
#include "output/printed_datasheet_layout.h"
#include "tests/support/record_fixture.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

MaterialRecord fixtureRecord() {
    return testing::recordFixture("printed_record.dat");
}

// A line as "font:text" runs, e.g. "L:   Density (kg/m3):  |V:8000    ".
std::string describe(const DatasheetLine& line) {
    std::string text;
    for (const DatasheetRun& run : line) {
        if (!text.empty()) {
            text += '|';
        }
        const char* font = run.font == DatasheetFont::label   ? "L:"
                           : run.font == DatasheetFont::value ? "V:"
                                                              : "?:";
        text += font + run.text;
    }
    return text;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

TEST(PrintedLayout, BodyHasTheFiftyFiveLinesUnderTheirLabelsWithValuesAtFullWidth) {
    const MaterialRecord record = fixtureRecord();
    const auto value = [&](int field) { return "V:" + std::string(fieldBytes(record, field)); };
    const auto indented = [&](int field) {
        return "V:          " + std::string(fieldBytes(record, field));
    };
    const std::string blank = "V:   ";
    const std::string notesPadding(1024 - 99, ' ');

    const std::vector<std::string> expected = {
        blank,
        blank,
        blank,
        "L:   Datasheet for:  |" + value(0),
        blank,
        "L:   Composition:  |" + value(1),
        blank,
        "L:   Cost Factor (relative):  |" + value(2),
        blank,
        "L:   Young's Modulus (GPa):  |" + value(3),
        blank,
        "L:   Density (kg/m3):  |" + value(4),
        blank,
        "L:   Yield Strength (MPa):  |" + value(5),
        blank,
        "L:   Tensile Strength (MPa):  |" + value(6),
        blank,
        "L:   Electrical Conductivity (S/m):  |" + value(7),
        blank,
        "L:   Thermal Conductivity (W/mK):  |" + value(8),
        blank,
        "L:   Melting Point (deg.C):  |" + value(9),
        blank,
        blank,
        blank,
        "L:   Natural Form:  ",
        indented(10),
        blank,
        "L:   Appearance:  ",
        indented(11),
        blank,
        "L:   Everyday Examples:  ",
        indented(12),
        blank,
        "L:   Notable Properties:  ",
        indented(13),
        blank,
        "L:   Engineering Applications:  ",
        indented(14),
        blank,
        "L:   Processes and Techniques:  ",
        indented(15),
        blank,
        "L:   Also see:  ",
        indented(16),
        blank,
        "L:   Notes:  ",
        "V:          Low carbon grade for welding.",
        "V:          Molybdenum improves pitting resistance.",
        // The last notes line runs on to the end of the field, padding and all.
        "V:          Non-magnetic when annealed." + notesPadding,
        "V:          ",
        "V:          ",
        "V:          ",
        "V:          ",
        "V:          ",
    };

    const std::vector<DatasheetLine> lines = datasheetBodyLines(record);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(describe(lines[i]), expected[i]) << "body line " << i + 1;
    }
    // The fixture fills the name and the cost factor to their last byte: nothing is cut.
    EXPECT_EQ(trimField(fieldBytes(record, 0)).size(), 64u);
    EXPECT_EQ(trimField(fieldBytes(record, 2)).size(), 8u);
}

struct NotesCase {
    const char* what;
    std::string notes;
    std::vector<std::string> lines; // without the field's trailing spaces
};

TEST(PrintedLayout, NotesGiveEightLinesSplitAtCarriageReturnAndLineFeed) {
    const std::vector<NotesCase> cases = {
        {"three CR LF lines", "Low\r\nMid\r\nHigh", {"Low", "Mid", "High", "", "", "", "", ""}},
        {"ten CR LF lines: the first eight",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10",
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"a CR with no LF anywhere after it ends the notes",
         "one\r\ntwo\rthree",
         {"one", "two", "", "", "", "", "", ""}},
        {"a CR drops what follows it up to the next LF",
         "one\r\ntwo\rthree\r\nfour",
         {"one", "two", "four", "", "", "", "", ""}},
        {"an LF alone does not split: the next line starts after it",
         "a\nb",
         {"a\nb", "b", "", "", "", "", "", ""}},
        {"LF before CR", "a\n\rb", {"a\n", "", "", "", "", "", "", ""}},
        {"an empty first line", "\r\nx", {"", "x", "", "", "", "", "", ""}},
        {"no notes", "", {"", "", "", "", "", "", "", ""}},
    };
    for (const NotesCase& c : cases) {
        const std::string field = padField(c.notes, 1024);
        const std::vector<std::string> lines = datasheetNotesLines(field);
        ASSERT_EQ(lines.size(), 8u) << c.what;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(trimmed(lines[i]), c.lines[i]) << c.what << ", notes line " << i + 1;
        }
    }
    // A field without a line break is one line of all its 1024 bytes.
    const std::string whole(1024, 'x');
    EXPECT_EQ(datasheetNotesLines(whole).front(), whole);
}

TEST(PrintedLayout, FooterCarriesTheClockAndIsAsWideAsItsTemplate) {
    std::tm afternoon{};
    afternoon.tm_hour = 14;
    afternoon.tm_min = 5;
    afternoon.tm_sec = 9;
    afternoon.tm_mday = 7;
    afternoon.tm_mon = 2;
    afternoon.tm_year = 126;
    const std::string footer = datasheetFooter(clockTextsOf(afternoon));
    EXPECT_EQ(footer, "Datasheet printed at: 14:05:09 on: 03-07-2026");
    EXPECT_EQ(footer.size(), kFooterTemplate.size());
}

TEST(PrintedLayout, FontsAreCourierNewInTheirSizesAndStyles) {
    struct Case {
        DatasheetFont font;
        int points;
        int style;
    };
    for (const Case& c : {Case{DatasheetFont::title, 16, 3}, Case{DatasheetFont::label, 10, 1},
                          Case{DatasheetFont::value, 10, 0}, Case{DatasheetFont::footer, 10, 2}}) {
        const FontChoice choice = fontChoice(c.font);
        EXPECT_EQ(choice.face, "Courier New");
        EXPECT_EQ(choice.points, c.points);
        EXPECT_EQ(choice.style, c.style);
    }
}

TEST(PrintedLayout, RoundingTakesHalvesToTheEvenNeighbour) {
    struct Case {
        long long numerator, denominator, rounded;
    };
    for (const Case& c :
         {Case{801, 2, 400}, Case{803, 2, 402}, Case{1, 2, 0}, Case{3, 2, 2}, Case{800, 2, 400},
          Case{-1, 2, 0}, Case{-3, 2, -2}, Case{-801, 2, -400}, Case{14, 10, 1}, Case{16, 10, 2},
          Case{15, 10, 2}, Case{25, 10, 2}, Case{-16, 10, -2}, Case{-14, 10, -1}, Case{0, 10, 0}}) {
        EXPECT_EQ(roundHalfToEven(c.numerator, c.denominator), c.rounded)
            << c.numerator << " / " << c.denominator;
    }
}

TEST(PrintedLayout, PositionsFromResolutionMarginsAndSizes) {
    // An odd difference between the printable width and the text centres on the even pixel.
    EXPECT_EQ(centredX(1801, 1000), 400);
    EXPECT_EQ(centredX(1803, 1000), 402);
    EXPECT_EQ(centredX(9583, 3192), 3196);
    // A text wider than the page starts left of the printable area.
    EXPECT_EQ(centredX(1000, 1201), -100);

    struct Case {
        int ppiX, margin, titleY, bodyX;
    };
    for (const Case& c : {
             Case{1200, 167, 150 + 313, 793}, // a 1200 dpi printer with a 1/7 inch border
             Case{600, 100, 150 + 140, 380},
             Case{300, 0, 150 + 120, 240},
             Case{1201, 0, 150 + 480, 961}, // 480.4 and 960.8
             Case{1200, 600, 150 - 120, 360},
         }) {
        EXPECT_EQ(titleY(c.ppiX, c.margin), c.titleY) << c.ppiX << " dpi, margin " << c.margin;
        EXPECT_EQ(bodyX(c.ppiX, c.margin), c.bodyX) << c.ppiX << " dpi, margin " << c.margin;
    }
    EXPECT_EQ(footerY(13699), 13499);
}

} // namespace
} // namespace velstrom
