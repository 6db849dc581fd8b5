#pragma once
// The help file's text as a viewer draws it: the Markdown that the guide is written in, read
// into headings, paragraphs, list items and table rows of styled runs. Plain C++, for viewers
// that have no Markdown renderer of their own. Texts are UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace velstrom::help {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    // Where a link leads, as written ("#a-heading", "https://..."); empty when not a link.
    std::string link;
    // The run stands for an image, which the viewer shows by its description only.
    bool image = false;
};

enum class BlockKind { heading, paragraph, bulletItem, numberedItem, tableRow };

struct HelpBlock {
    BlockKind kind = BlockKind::paragraph;
    // Heading level (1 to 6), or for list items the depth (0 for the outermost list).
    int level = 0;
    // A numbered item's own number, as written ("3.").
    std::string number;
    std::vector<TextRun> runs;               // headings, paragraphs, list items
    std::vector<std::vector<TextRun>> cells; // table rows
    bool headerRow = false;                  // the row above a table's |---| line
};

struct HelpDocument {
    std::vector<HelpBlock> blocks;
};

HelpDocument parseHelpDocument(std::string_view markdown);

// The runs' text without their styles.
std::string plainText(const std::vector<TextRun>& runs);

// The anchor name of a heading, as links in the help file write it: lower case, spaces as
// hyphens, other punctuation dropped ("Saving a datasheet as HTML" ->
// "saving-a-datasheet-as-html").
std::string headingAnchor(std::string_view heading);

} // namespace velstrom::help
