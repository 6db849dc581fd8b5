#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "output/html_page.h"
#include "tests/support/record_fixture.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

using testing::fixturePath;
using testing::readFileBytes;

const ClockTexts kAfternoonOfSeventhMarch{"14:05:09", "03-07-2026"};

// The 47 lines' fixed texts (753 bytes) and line ends (10 of four bytes, 37 of two), the whole
// record's width, and the 18 bytes of time and date.
constexpr std::size_t kExpectedLength = 753 + 10 * 4 + 37 * 2 + 1664 + 18;

// Each record against the page it must give, byte for byte: a plain one with short fields and
// two-line notes; one with markup characters, a Windows-1252 letter, full-width fields and NUL
// bytes; one of spaces only.
TEST(HtmlPage, MatchesTheExpectedPageOfEachRecord) {
    for (const char* name : {"html_mild_steel", "html_acier_inox", "html_blank"}) {
        const MaterialRecord record = testing::recordFixture(std::string(name) + ".rec");
        const std::string expected = readFileBytes(fixturePath(std::string(name) + ".htm"));
        const std::string page = htmlDatasheetPage(record, kAfternoonOfSeventhMarch);
        EXPECT_EQ(page, expected) << name;
        EXPECT_EQ(page.size(), kExpectedLength) << name;
    }
    EXPECT_EQ(htmlDatasheetLength(), kExpectedLength);
}

TEST(HtmlPage, CopiesMarkupAndLineBreaksUnchanged) {
    const std::string page =
        htmlDatasheetPage(testing::recordFixture("html_acier_inox.rec"), kAfternoonOfSeventhMarch);
    EXPECT_NE(page.find("<b>Composition: </b><i>Fe</i> & Cr > 10.5% < 30%"), std::string::npos);
    EXPECT_NE(page.find("<b>Density (kg/m3): </b>&lt;8000</p>\r\n"), std::string::npos);
    EXPECT_NE(page.find("Line one\r\nLine two & <three>\r\n"), std::string::npos);
    EXPECT_EQ(page.find("&amp;"), std::string::npos);
}

TEST(HtmlPage, PutsTheClockTextsInTheFooterLine) {
    const std::string page =
        htmlDatasheetPage(testing::recordFixture("html_blank.rec"), {"23:59:59", "12-31-2025"});
    const std::string footer =
        "<p>\r\n<b>Datasheet saved as HTML at </b>23:59:59 on 12-31-2025</p>\r\n"
        "</body>\n\r\r\n</html>\n\r\r\n";
    ASSERT_GE(page.size(), footer.size());
    EXPECT_EQ(page.substr(page.size() - footer.size()), footer);
}

} // namespace
} // namespace velstrom
