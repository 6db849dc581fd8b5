/*
 * Checks the path from a material name to a file name. htmlFileName takes the name from a record,
 * drops its spaces and appends .htm; checkFileName then judges such a name and returns a verdict
 * with a reason, and displayedFileName makes it printable. The conversion from Windows-1252 to
 * UTF-8 is tested apart, on chosen bytes and then on the range 1 to 255.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "output/html_file_name.h"

namespace velstrom {
namespace {

// The record starts zeroed, so the cases differ in field 0 alone.
MaterialRecord recordNamed(std::string_view name) {
    MaterialRecord record{};
    setField(record, 0, name);
    return record;
}

TEST(HtmlFileName, DropsEverySpaceOfTheFullWidthName) {
    struct Case {
        std::string materialName;
        std::string fileName;
    };
    // Only the space character goes, at the ends and inside: " a b c d " gives abcd.htm. A tab
    // stays, for checkFileName to refuse. The row of 64 X shows that a name of full width is not
    // cut.
    const Case cases[] = {
        {"Mild Steel", "MildSteel.htm"},
        {"  Cast  Iron ", "CastIron.htm"},
        {" a b c d ", "abcd.htm"},
        {"", ".htm"},
        {std::string(64, ' '), ".htm"},
        {std::string(64, 'X'), std::string(64, 'X') + ".htm"},
        {"A\xE7ier", "A\xE7ier.htm"},
        {"Glass\tFibre", "Glass\tFibre.htm"},
        {"Mild Steel (S275)", "MildSteel(S275).htm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(htmlFileName(recordNamed(c.materialName)), c.fileName) << c.materialName;
    }
}

TEST(HtmlFileName, RefusesNamesWindowsCannotHold) {
    using V = FileNameVerdict;
    struct Case {
        std::string name;
        FileNameVerdict verdict;
    };
    // Rows sit on both sides of each edge: COM9 is a device, COM10 is not. The part before the
    // first dot decides, so NUL.old.htm is refused. Bytes 0xB9 and 0xB3 are superscript digits in
    // Windows-1252 and count as port numbers. The row with a NUL byte gives its length, 8, or the
    // string would end after "nul".
    const Case cases[] = {
        {"MildSteel.htm", V::accepted},
        {".htm", V::accepted},
        {"A\xE7ier.htm", V::accepted},
        {"Console.htm", V::accepted},
        {"COM10.htm", V::accepted},
        {"LPT0.htm", V::accepted},
        {"Nylon-6,6[PA66].htm", V::accepted},
        {"What?.htm", V::forbiddenCharacter},
        {"Steel*.htm", V::forbiddenCharacter},
        {"a/b.htm", V::forbiddenCharacter},
        {"a\\b.htm", V::forbiddenCharacter},
        {"C:steel.htm", V::forbiddenCharacter},
        {"<b>.htm", V::forbiddenCharacter},
        {"x>y.htm", V::forbiddenCharacter},
        {"a|b.htm", V::forbiddenCharacter},
        {"\"Q\".htm", V::forbiddenCharacter},
        {"Glass\tFibre.htm", V::controlCharacter},
        {std::string("nul\0.htm", 8), V::controlCharacter},
        {"line\r\nbreak.htm", V::controlCharacter},
        {"\x1F.htm", V::controlCharacter},
        {"CON.htm", V::deviceName},
        {"con.htm", V::deviceName},
        {"Prn.htm", V::deviceName},
        {"aux.htm", V::deviceName},
        {"NUL.htm", V::deviceName},
        {"NUL.old.htm", V::deviceName},
        {"LPT1.htm", V::deviceName},
        {"lpt9.htm", V::deviceName},
        {"COM1.htm", V::deviceName},
        {"COM9.htm", V::deviceName},
        {"COM\xB9.htm", V::deviceName},
        {"lpt\xB3.htm", V::deviceName},
    };
    for (const Case& c : cases) {
        const FileNameCheck check = checkFileName(c.name);
        EXPECT_EQ(check.verdict, c.verdict) << displayedFileName(c.name);
        // A reason must be there exactly when the name is refused.
        EXPECT_EQ(check.reason.empty(), c.verdict == V::accepted) << displayedFileName(c.name);
    }
}

TEST(HtmlFileName, ReasonsNameTheOffendingPart) {
    EXPECT_EQ(checkFileName("What?.htm").reason, "a file name cannot hold the character '?'");
    EXPECT_EQ(checkFileName("a\tb.htm").reason,
              "a file name cannot hold control characters (here byte 0x09)");
    EXPECT_EQ(checkFileName("con.htm").reason,
              "\"con\" is the name of a Windows device, not of a file");
    EXPECT_EQ(displayedFileName(std::string("a\tb\0.htm", 8)), "a\\x09b\\x00.htm");
}

TEST(Windows1252, ConvertsToTheKnownCodePointsInUtf8) {
    struct Case {
        std::string windows1252;
        std::string utf8;
    };
    // Windows-1252 departs from Latin-1 between 0x80 and 0x9F: 0x80 is U+20AC, three bytes in
    // UTF-8. Undefined bytes keep their value as code point, so 0x81 becomes U+0081, encoded C2
    // 81.
    const Case cases[] = {
        {"Steel 42", "Steel 42"},
        {"A\xE7ier", "A\xC3\xA7ier"},                                         // c cedilla U+00E7
        {"\x80", "\xE2\x82\xAC"},                                             // euro sign U+20AC
        {"\x8A", "\xC5\xA0"},                                                 // S caron U+0160
        {"\x96\x97", "\xE2\x80\x93\xE2\x80\x94"},                             // en and em dash
        {"\x99", "\xE2\x84\xA2"},                                             // trade mark U+2122
        {"\x9F", "\xC5\xB8"},                                                 // Y diaeresis U+0178
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // undefined bytes
        {"\xA0", "\xC2\xA0"},                                                 // no-break space
        {"\xB0", "\xC2\xB0"},                                                 // degree sign
        {"\xFF", "\xC3\xBF"},                                                 // y diaeresis
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows1252ToUtf8(c.windows1252), c.utf8) << displayedFileName(c.windows1252);
    }
}

// Two different material names must never land on the same file.
TEST(Windows1252, GivesADifferentCharacterForEveryByte) {
    std::set<std::string> seen;
    // Starts after NUL, so 255 bytes go in. The set merges equal strings, so two bytes that
    // convert alike would leave fewer than 255.
    for (int byte = 1; byte < 256; ++byte) {
        seen.insert(windows1252ToUtf8(std::string(1, static_cast<char>(byte))));
    }
    EXPECT_EQ(seen.size(), 255u);
}

} // namespace
} // namespace velstrom
