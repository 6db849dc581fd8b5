#include <gtest/gtest.h>

#include <algorithm>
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
// bytes; one of spaces only. A record without &, < or > gives a page of the fixed length.
TEST(HtmlPage, MatchesTheExpectedPageOfEachRecord) {
    struct Case {
        const char* name;
        std::size_t length;
    };
    // Acier inox: 4 ampersands (4 more bytes each), 7 less-than and 8 greater-than signs (3 more).
    const Case cases[] = {{"html_mild_steel", kExpectedLength},
                          {"html_acier_inox", kExpectedLength + 4 * 4 + 15 * 3},
                          {"html_blank", kExpectedLength}};
    for (const Case& c : cases) {
        const MaterialRecord record = testing::recordFixture(std::string(c.name) + ".rec");
        const std::string expected = readFileBytes(fixturePath(std::string(c.name) + ".htm"));
        const std::string page = htmlDatasheetPage(record, kAfternoonOfSeventhMarch);
        EXPECT_EQ(page, expected) << c.name;
        EXPECT_EQ(page.size(), c.length) << c.name;
    }
    EXPECT_EQ(htmlDatasheetLength(), kExpectedLength);
}

TEST(HtmlPage, WritesMarkupCharactersAsTextAndKeepsLineBreaks) {
    const std::string page =
        htmlDatasheetPage(testing::recordFixture("html_acier_inox.rec"), kAfternoonOfSeventhMarch);
    EXPECT_NE(page.find("<b>Composition: </b>&lt;i&gt;Fe&lt;/i&gt; &amp; Cr &gt; 10.5% &lt; 30%"),
              std::string::npos);
    // A reference the user typed is text too: it shows as typed, not as the character it names.
    EXPECT_NE(page.find("<b>Density (kg/m3): </b>&amp;lt;8000</p>\r\n"), std::string::npos);
    EXPECT_NE(page.find("Line one\r\nLine two &amp; &lt;three&gt;\r\n"), std::string::npos);
}

// Texts that would run script, build elements or load from elsewhere if copied as they stand,
// in the name (line 8, which also shows in the file's name) and in a field of the body: each
// comes out with no < or > of its own and every & a reference.
TEST(HtmlPage, NoHostileTextBecomesMarkup) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"<svg onload=alert(1)>", "&lt;svg onload=alert(1)&gt;"},
        {"</title><script>alert(1)</script>",
         "&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"<img src=http://127.0.0.1:9/x>", "&lt;img src=http://127.0.0.1:9/x&gt;"},
        {"&amp; &lt;b&gt;", "&amp;amp; &amp;lt;b&amp;gt;"},
        {"<!-- a comment", "&lt;!-- a comment"},
        {"]]><![CDATA[", "]]&gt;&lt;![CDATA["},
    };
    for (const Case& c : cases) {
        MaterialRecord record = blankRecord();
        setField(record, 0, c.text);
        setField(record, 17, std::string("Before ") + c.text + " after");
        const std::string page = htmlDatasheetPage(record, kAfternoonOfSeventhMarch);
        EXPECT_NE(page.find(std::string("Datasheet for ") + c.written), std::string::npos)
            << c.text;
        EXPECT_NE(page.find(std::string("<b>Notes: </b>Before ") + c.written + " after"),
                  std::string::npos)
            << c.text;
        // The page's own markup is all there is: the same tags as a plain record's page.
        const std::string plain = htmlDatasheetPage(blankRecord(), kAfternoonOfSeventhMarch);
        EXPECT_EQ(std::count(page.begin(), page.end(), '<'),
                  std::count(plain.begin(), plain.end(), '<'))
            << c.text;
        EXPECT_EQ(std::count(page.begin(), page.end(), '>'),
                  std::count(plain.begin(), plain.end(), '>'))
            << c.text;
    }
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
