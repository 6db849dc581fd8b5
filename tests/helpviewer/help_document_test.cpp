// Reading the guide's Markdown into blocks and styled runs, for the viewer that draws it itself.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "helpviewer/help_document.h"

namespace velstrom::help {
namespace {

// A run as "text", with its styles marked: *italic*, **bold**, [link](target), ![image].
std::string marked(const TextRun& run) {
    // Styles wrap from the inside out: italic first, then bold, then the link. A bold italic run
    // "x" therefore becomes ***x***, and a bold link becomes [**x**](target). Expected strings in
    // the tests depend on this order.
    std::string text = run.text;
    // An image returns at once, so its styles and link do not show in the result. The closing
    // bracket is all that marks where its text ends, as in "![A diagram]".
    if (run.image) {
        return "![" + text + "]";
    }
    if (run.italic) {
        text = "*" + text + "*";
    }
    if (run.bold) {
        text = "**" + text + "**";
    }
    if (!run.link.empty()) {
        text = "[" + text + "](" + run.link + ")";
    }
    return text;
}

// The bar after a run makes the split into runs part of the comparison: "a |**bold**| word|" is
// three runs, while the same words in one run would give a single bar. An empty list gives an
// empty string.
std::string marked(const std::vector<TextRun>& runs) {
    std::string text;
    for (const TextRun& run : runs) {
        text += marked(run) + "|";
    }
    return text;
}

// Parses the paragraph as a whole document and copies the runs out of its only block. With another
// number of blocks it records a failure and returns no runs; a fatal ASSERT cannot be used here
// because the function returns a value.
std::vector<TextRun> runsOf(const std::string& paragraph) {
    const HelpDocument document = parseHelpDocument(paragraph);
    if (document.blocks.size() != 1) {
        ADD_FAILURE() << "not one block: " << paragraph;
        return {};
    }
    return document.blocks.front().runs;
}

struct InlineCase {
    const char* markdown;
    const char* runs; // marked(), each run ended by |
};

TEST(HelpDocumentInline, StylesLinksAndCharacters) {
    // In the nested case the three runs are all bold and the middle one is also italic, hence
    // ***italic***. A link's title is dropped and only its target is kept. Known entities are
    // decoded, while "&bogus;" and a lone "&" stay as written. Stars between backquotes are plain
    // text.
    const InlineCase cases[] = {
        {"plain text", "plain text|"},
        {"a **bold** word", "a |**bold**| word|"},
        {"an *italic* word", "an |*italic*| word|"},
        {"**bold and *italic* inside**", "**bold and **|***italic***|** inside**|"},
        {"*Prior <<*, *>> Next*", "*Prior <<*|, |*>> Next*|"},
        // A star between spaces, and one that nothing closes, are plain characters.
        {"2 * 3 = 6", "2 * 3 = 6|"},
        {"a *b", "a *b|"},
        {"snake_case_name", "snake_case_name|"},
        {"escaped \\* \\\\ \\[", "escaped * \\ [|"},
        {"see [the table](#the-table) here", "see |[the table](#the-table)| here|"},
        {"[**bold link**](#x)", "[**bold link**](#x)|"},
        {"[site](https://example.org/ \"title\")", "[site](https://example.org/)|"},
        {"[not a link] and [half](", "[not a link] and [half](|"},
        {"![A diagram](picture.png) after", "![A diagram]| after|"},
        {"H&lt;sub&gt;2 &amp; &#176; &#xB0; &bogus; &", "H<sub>2 & \xC2\xB0 \xC2\xB0 &bogus; &|"},
        {"`**not bold**`", "**not bold**|"},
        {"Nº 3 / é", "Nº 3 / é|"},
    };
    for (const InlineCase& c : cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(marked(runsOf(c.markdown)), c.runs);
    }
}

TEST(HelpDocumentBlocks, HeadingsParagraphsListsAndTables) {
    // One text holds all the kinds of block, so the borders between them are tested too: a list
    // item goes on in an indented line, a table ends at a line without bars, and one line ends in
    // "\r\n". A "#" without a space after it does not start a heading.
    const HelpDocument document = parseHelpDocument("# Top #\n"
                                                    "Opening words\n"
                                                    "go on here.\n"
                                                    "\n"
                                                    "#not a heading\n"
                                                    "\n"
                                                    "### Third level\r\n"
                                                    "- first item\n"
                                                    "  goes on\n"
                                                    "- second\n"
                                                    "  - inner\n"
                                                    "\n"
                                                    "1. one\n"
                                                    "12) twelve\n"
                                                    "\n"
                                                    "| Field | Room \\| for |\n"
                                                    "|---|:---:|\n"
                                                    "| Name | *64* |\n"
                                                    "after the table\n");
    struct Expected {
        BlockKind kind;
        // Counted differently by kind: headings start at 1, while list items give their nesting
        // depth from 0. The other kinds have 0 here.
        int level;
        // The number is kept as written, with its own mark, so "1." and "12)" differ. It is empty
        // for blocks that are not numbered items.
        const char* number;
        const char* runs;
    };
    // The rule line "|---|:---:|" makes no block, so the table adds two entries, not three. Their
    // runs are empty because the text of a table row is in its cells, which are checked after the
    // loop.
    const std::vector<Expected> expected = {
        {BlockKind::heading, 1, "", "Top|"},
        {BlockKind::paragraph, 0, "", "Opening words go on here.|"},
        {BlockKind::paragraph, 0, "", "#not a heading|"},
        {BlockKind::heading, 3, "", "Third level|"},
        {BlockKind::bulletItem, 0, "", "first item goes on|"},
        {BlockKind::bulletItem, 0, "", "second|"},
        {BlockKind::bulletItem, 1, "", "inner|"},
        {BlockKind::numberedItem, 0, "1.", "one|"},
        {BlockKind::numberedItem, 0, "12)", "twelve|"},
        {BlockKind::tableRow, 0, "", ""},
        {BlockKind::tableRow, 0, "", ""},
        {BlockKind::paragraph, 0, "", "after the table|"},
    };
    // Must be fatal: the loop and the fixed indexes 9 and 10 below read the blocks without
    // checking the range.
    ASSERT_EQ(document.blocks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const HelpBlock& block = document.blocks[i];
        EXPECT_EQ(block.kind, expected[i].kind);
        EXPECT_EQ(block.level, expected[i].level);
        EXPECT_EQ(block.number, expected[i].number);
        EXPECT_EQ(marked(block.runs), expected[i].runs);
    }
    const HelpBlock& header = document.blocks[9];
    EXPECT_TRUE(header.headerRow);
    ASSERT_EQ(header.cells.size(), 2u);
    EXPECT_EQ(marked(header.cells[0]), "Field|");
    // The escaped bar belongs to the cell's text and does not split it, so the row still has two
    // cells. The last bar in the expected string is the one that marked() adds.
    EXPECT_EQ(marked(header.cells[1]), "Room | for|");
    const HelpBlock& row = document.blocks[10];
    EXPECT_FALSE(row.headerRow);
    ASSERT_EQ(row.cells.size(), 2u);
    EXPECT_EQ(marked(row.cells[1]), "*64*|");
}

TEST(HelpDocumentBlocks, EmptyTextHasNoBlocks) {
    EXPECT_TRUE(parseHelpDocument("").blocks.empty());
    // Lines holding only spaces or tabs count as blank and make no empty paragraph.
    EXPECT_TRUE(parseHelpDocument("\n \n\t\n").blocks.empty());
}

TEST(HeadingAnchor, AsLinksInTheGuideWriteThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"Saving a datasheet as HTML", "saving-a-datasheet-as-html"},
        {"The fields and their units", "the-fields-and-their-units"},
        {"Young's Modulus (GPa)", "youngs-modulus-gpa"},
        {"  Trimmed_and-kept  ", "trimmed_and-kept"},
        {"Record Nº 3", "record-nº-3"},
    };
    // Letters become lower case, inner spaces become hyphens, and the apostrophe and brackets
    // vanish: "Young's Modulus (GPa)" gives "youngs-modulus-gpa". Underscores, hyphens and the
    // non-ASCII "º" are kept, and outer spaces are trimmed.
    for (const auto& [heading, anchor] : cases) {
        EXPECT_EQ(headingAnchor(heading), anchor) << heading;
    }
}

// The shipped guide, read as the viewer reads it.
class ShippedGuide : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, so the guide is read afresh. Binary mode passes its
    // line endings to the parser unchanged. If the file does not open, the fatal failure here
    // keeps the test body from running.
    void SetUp() override {
        std::ifstream in(VELSTROM_HELP_SOURCE, std::ios::binary);
        ASSERT_TRUE(in) << "the shipped guide";
        document = parseHelpDocument(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    HelpDocument document;
};

TEST_F(ShippedGuide, EveryLinkLeadsToAHeading) {
    // The anchors are gathered in a pass of their own, because a link may point to a heading
    // further down.
    std::set<std::string> anchors;
    for (const HelpBlock& block : document.blocks) {
        if (block.kind == BlockKind::heading) {
            anchors.insert(headingAnchor(plainText(block.runs)));
        }
    }
    int links = 0;
    for (const HelpBlock& block : document.blocks) {
        // A table row keeps its text in cells, so their runs are added to the block's own;
        // otherwise links inside tables would go unchecked.
        std::vector<TextRun> runs = block.runs;
        for (const auto& cell : block.cells) {
            runs.insert(runs.end(), cell.begin(), cell.end());
        }
        for (const TextRun& run : runs) {
            if (!run.link.empty()) {
                ++links;
                // Reading front() is valid because the link is not empty. The guide may link only
                // within itself, so a target without "#" ends the test, while an unknown anchor is
                // reported and the search goes on.
                ASSERT_EQ(run.link.front(), '#') << run.link;
                EXPECT_TRUE(anchors.count(run.link.substr(1))) << run.link;
            }
        }
    }
    // Without this the test would also pass if the parser recognised no links at all.
    EXPECT_GT(links, 0);
}

TEST_F(ShippedGuide, NoMarkdownIsLeftInTheText) {
    // Whatever the guide writes in Markdown is read as such: no stray markers on view.
    for (const HelpBlock& block : document.blocks) {
        std::vector<TextRun> runs = block.runs;
        for (const auto& cell : block.cells) {
            runs.insert(runs.end(), cell.begin(), cell.end());
        }
        // Runs and cells are joined before the search, so the check covers the block's whole text
        // and the failure message shows where the marker is.
        const std::string text = plainText(runs);
        EXPECT_EQ(text.find("**"), std::string::npos) << text;
        EXPECT_EQ(text.find("]("), std::string::npos) << text;
    }
}

} // namespace
} // namespace velstrom::help
