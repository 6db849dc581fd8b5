/*
 * Turns Markdown into a list of blocks holding styled text runs. parseHelpDocument goes line by
 * line: headings and table rows become blocks at once, while paragraphs and list items gather
 * lines until something else begins. The text of each block or cell goes through readInline, whose
 * InlineReader splits it by style and link and hands link labels and image descriptions to a
 * nested reader. Inline markup that does not parse is no error: its characters stay as plain text.
 */
#include "helpviewer/help_document.h"

#include <cstdint>
#include <optional>

namespace velstrom::help {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// The ASCII characters that a backslash can escape in read(). Before a letter, digit or space the
// backslash itself stays, so "C:\temp" keeps it.
bool isAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Writes one to four bytes: the lead byte's high bits tell the length, and each further byte
// carries six bits. For U+00B0, 0xB0 >> 6 is 2 and 0xB0 & 0x3F is 0x30, which gives C2 B0.
void appendUtf8(std::string& out, std::uint32_t code) {
    // A numeric reference can name zero, a surrogate or a value beyond the last code point; each
    // becomes the replacement character.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// An HTML character reference at the start of `text` ("&lt;", "&#176;", "&#xB0;"): the
// character it stands for and its length, or nothing.
std::optional<std::pair<std::uint32_t, std::size_t>> characterReference(std::string_view text) {
    const std::size_t end = text.find(';');
    // The caller passes text that begins with '&', so the name has end - 1 characters, one to
    // nine. The lower bound keeps name[0] valid; the upper one leaves at most eight decimal or
    // seven hexadecimal digits, which cannot overflow the 32-bit code.
    if (end == std::string_view::npos || end < 2 || end > 10) {
        return std::nullopt;
    }
    const std::string_view name = text.substr(1, end - 1);
    if (name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) {
            return std::nullopt;
        }
        std::uint32_t code = 0;
        for (const char c : digits) {
            int value = -1;
            if (isDigit(c)) {
                value = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                value = c - 'a' + 10;
            } else if (hex && c >= 'A' && c <= 'F') {
                value = c - 'A' + 10;
            }
            if (value < 0) {
                return std::nullopt;
            }
            // "&#xB0;" gives 11, then 11 * 16 + 0 = 176, the same as "&#176;". The range is not
            // checked here but in appendUtf8.
            code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
        }
        return std::make_pair(code, end + 1);
    }
    struct Named {
        std::string_view name;
        std::uint32_t code;
    };
    static constexpr Named named[] = {{"lt", '<'},       {"gt", '>'},      {"amp", '&'},
                                      {"quot", '"'},     {"apos", '\''},   {"nbsp", 0xA0},
                                      {"deg", 0xB0},     {"copy", 0xA9},   {"euro", 0x20AC},
                                      {"ndash", 0x2013}, {"mdash", 0x2014}};
    for (const Named& entry : named) {
        if (entry.name == name) {
            return std::make_pair(entry.code, end + 1);
        }
    }
    return std::nullopt;
}

// Reads the inline Markdown of one block: emphasis, links, images, escapes, code and
// character references.
class InlineReader {
  public:
    InlineReader(bool bold, bool italic, std::string link)
        : bold_(bold), italic_(italic), link_(std::move(link)) {}

    // Each branch consumes at least one character, so the loop ends. A reader serves one call: its
    // runs are moved out at the end and its styles stay as the text left them.
    std::vector<TextRun> read(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
                pending_ += text[i + 1];
                i += 2;
            } else if (c == '&') {
                if (const auto reference = characterReference(text.substr(i))) {
                    appendUtf8(pending_, reference->first);
                    i += reference->second;
                } else {
                    pending_ += c;
                    ++i;
                }
            } else if (c == '`') {
                const std::size_t close = text.find('`', i + 1);
                if (close == std::string_view::npos) {
                    pending_ += c;
                    ++i;
                } else {
                    // The span is copied as it is, so escapes, references and emphasis marks
                    // inside it have no effect; it takes the current style.
                    pending_ += text.substr(i + 1, close - i - 1);
                    i = close + 1;
                }
            } else if (c == '!' && i + 1 < text.size() && text[i + 1] == '[') {
                i = readLink(text, i + 1, true, i);
            } else if (c == '[') {
                i = readLink(text, i, false, i);
            } else if (c == '*' || c == '_') {
                i = readEmphasis(text, i);
            } else {
                pending_ += c;
                ++i;
            }
        }
        flush();
        return std::move(runs_);
    }

  private:
    // Ends the text gathered under the current style. It must run before bold_ or italic_ changes
    // and before other runs are appended, or the waiting text would take the wrong style or land
    // after them.
    void flush() {
        if (pending_.empty()) {
            return;
        }
        if (!runs_.empty() && runs_.back().bold == bold_ && runs_.back().italic == italic_ &&
            runs_.back().link == link_ && !runs_.back().image) {
            runs_.back().text += pending_;
        } else {
            runs_.push_back({pending_, bold_, italic_, link_, false});
        }
        pending_.clear();
    }

    // `[text](target)` or, when `image`, `![description](source)`, with `open` at the "[".
    // A bracket that starts no link is plain text.
    std::size_t readLink(std::string_view text, std::size_t open, bool image, std::size_t start) {
        // Counting brackets lets a label hold pairs of its own: in "[![d](s)](t)" the depth goes
        // 1, 2, 1, 0 and the label is "![d](s)". An escaped bracket is skipped with its backslash.
        int depth = 0;
        std::size_t close = std::string_view::npos;
        for (std::size_t j = open; j < text.size(); ++j) {
            if (text[j] == '\\') {
                ++j;
            } else if (text[j] == '[') {
                ++depth;
            } else if (text[j] == ']' && --depth == 0) {
                close = j;
                break;
            }
        }
        const std::size_t targetEnd =
            close == std::string_view::npos ? close : text.find(')', close);
        // The "(" must directly follow the "]". Otherwise only the opening "[" or "![" is put out
        // as text and reading resumes after it, so markup inside the brackets still counts.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '(' ||
            targetEnd == std::string_view::npos) {
            pending_ += text.substr(start, open + 1 - start);
            return open + 1;
        }
        std::string_view target = trimmed(text.substr(close + 2, targetEnd - close - 2));
        if (const std::size_t title = target.find(' '); title != std::string_view::npos) {
            target = target.substr(0, title); // [text](target "title")
        }
        const std::string_view label = text.substr(open + 1, close - open - 1);
        flush();
        if (image) {
            // Only the description: the viewer loads no pictures.
            InlineReader inner(bold_, true, link_);
            std::string description = plainText(inner.read(label));
            // An image is a single run, whatever styles its description held. It keeps link_, so
            // an image inside a link's label still carries the link.
            runs_.push_back({std::move(description), bold_, true, link_, true});
        } else {
            // The label starts with the styles in force here, so "**[a](b)**" gives a bold link;
            // style changes made inside the label end with the inner reader.
            InlineReader inner(bold_, italic_, std::string(target));
            for (TextRun& run : inner.read(label)) {
                runs_.push_back(std::move(run));
            }
        }
        return targetEnd + 1;
    }

    // A run of * or _: ** (or __) switches bold, * (or _) italic. It opens only before text and
    // where it is closed later, and closes only after text, as Markdown has it; otherwise it is
    // a plain character ("a * b", "snake_case").
    std::size_t readEmphasis(std::string_view text, std::size_t at) {
        const char mark = text[at];
        const std::size_t count = (at + 1 < text.size() && text[at + 1] == mark) ? 2 : 1;
        const std::string_view delimiter = text.substr(at, count);
        const bool before = at > 0 && !isSpace(text[at - 1]);
        const bool after = at + count < text.size() && !isSpace(text[at + count]);
        bool& style = count == 2 ? bold_ : italic_;
        // Inside a word, _ is a letter of the word.
        const bool inWord = mark == '_' && before && after;
        if (!inWord) {
            if (style && before) {
                flush();
                style = false;
                return at + count;
            }
            // Without the look ahead a stray mark would style the rest of the block: "*note" has
            // no second '*', so the first stays text.
            if (!style && after && closes(text, at + count, delimiter)) {
                flush();
                style = true;
                return at + count;
            }
        }
        pending_ += delimiter;
        return at + count;
    }

    // Looks for a later delimiter that could end emphasis whose text begins at `from`. The test j
    // > from demands some text in between, so "****" stays plain. A single mark beside its twin
    // belongs to a pair and does not count: for the first '*' of "*a **b** c*" only the last one
    // does.
    static bool closes(std::string_view text, std::size_t from, std::string_view delimiter) {
        for (std::size_t j = text.find(delimiter, from); j != std::string_view::npos;
             j = text.find(delimiter, j + 1)) {
            const bool single = delimiter.size() == 1;
            const bool partOfDouble = single && ((j + 1 < text.size() && text[j + 1] == text[j]) ||
                                                 (j > 0 && text[j - 1] == text[j]));
            if (j > from && !isSpace(text[j - 1]) && !partOfDouble) {
                return true;
            }
        }
        return false;
    }

    // Both start as the enclosing reader's styles and change at emphasis marks; link_ stays the
    // same for the reader's whole life.
    bool bold_;
    bool italic_;
    std::string link_;
    std::string pending_;
    std::vector<TextRun> runs_;
};

std::vector<TextRun> readInline(std::string_view text) {
    return InlineReader(false, false, {}).read(trimmed(text));
}

std::size_t leadingSpaces(std::string_view line) {
    std::size_t count = 0;
    while (count < line.size() && isSpace(line[count])) {
        ++count;
    }
    return count;
}

// "# Title" to "###### Title": the level and the title, or level 0.
std::pair<int, std::string_view> headingOf(std::string_view line) {
    if (leadingSpaces(line) > 3) {
        return {0, {}};
    }
    line = trimmed(line);
    std::size_t level = 0;
    while (level < line.size() && line[level] == '#') {
        ++level;
    }
    // A blank or the end of the line must follow the marks, so "#tag" is no heading, while "##"
    // alone is one with an empty title.
    if (level == 0 || level > 6 || (level < line.size() && !isSpace(line[level]))) {
        return {0, {}};
    }
    std::string_view title = trimmed(line.substr(level));
    // A closing run of # is not part of the title.
    while (!title.empty() && title.back() == '#') {
        title.remove_suffix(1);
    }
    return {static_cast<int>(level), trimmed(title)};
}

// "- item", "* item", "+ item": the item's text, or nothing.
std::optional<std::string_view> bulletOf(std::string_view line) {
    line = line.substr(leadingSpaces(line));
    // The blank after the mark tells an item from emphasis: "**Note** text" is no bullet.
    if (line.size() >= 2 && (line[0] == '-' || line[0] == '*' || line[0] == '+') &&
        isSpace(line[1])) {
        return line.substr(2);
    }
    return std::nullopt;
}

// "12. item" or "12) item": the number as written and the item's text, or nothing.
std::optional<std::pair<std::string_view, std::string_view>> numberOf(std::string_view line) {
    line = line.substr(leadingSpaces(line));
    std::size_t digits = 0;
    while (digits < line.size() && digits < 9 && isDigit(line[digits])) {
        ++digits;
    }
    // The blank after the mark keeps "1.5 mm" from being an item. For "12. item", digits is 2: the
    // number is "12." and the text begins at index 4.
    if (digits == 0 || digits + 1 >= line.size() || (line[digits] != '.' && line[digits] != ')') ||
        !isSpace(line[digits + 1])) {
        return std::nullopt;
    }
    return std::make_pair(line.substr(0, digits + 1), line.substr(digits + 2));
}

bool isTableLine(std::string_view line) {
    const std::string_view text = trimmed(line);
    return !text.empty() && text.front() == '|';
}

// The |---|:---:| line under a table's header.
bool isTableRule(std::string_view line) {
    const std::string_view text = trimmed(line);
    bool dash = false;
    for (const char c : text) {
        if (c == '-') {
            dash = true;
        } else if (c != '|' && c != ':' && !isSpace(c)) {
            return false;
        }
    }
    return dash;
}

// Expects a line for which isTableLine holds, since the first character is dropped unchecked.
std::vector<std::vector<TextRun>> tableCells(std::string_view line) {
    std::string_view text = trimmed(line);
    text.remove_prefix(1); // the leading |
    std::vector<std::vector<TextRun>> cells;
    std::size_t start = 0;
    // The step at text.size() keeps a last cell that has no closing |. "|a||b|" gives "a", an
    // empty cell and "b", so an empty cell in the middle still holds its column.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\\') {
            ++i; // an escaped | is part of the cell
        } else if (i == text.size() || text[i] == '|') {
            const std::string_view cell = text.substr(start, i - start);
            // Nothing after the closing | makes a cell.
            if (i < text.size() || !trimmed(cell).empty()) {
                cells.push_back(readInline(cell));
            }
            start = i + 1;
        }
    }
    return cells;
}

} // namespace

// Each line is tested as blank, heading, table line, bullet and numbered item, in that order; what
// matches none continues the open block or starts a paragraph. The open block is closed before
// another is added, which keeps the blocks in the order of the text.
HelpDocument parseHelpDocument(std::string_view markdown) {
    HelpDocument document;
    // The block being gathered (paragraph or list item) and its text so far.
    std::optional<HelpBlock> open;
    std::string openText;
    // Inline markup is read only here, on the joined text, so emphasis or a link may begin on one
    // line and end on the next.
    const auto close = [&] {
        if (open) {
            open->runs = readInline(openText);
            document.blocks.push_back(std::move(*open));
            // Moving the block out leaves the optional filled; without the reset the next close()
            // would add a block again.
            open.reset();
            openText.clear();
        }
    };

    std::size_t start = 0;
    while (start <= markdown.size()) {
        std::size_t end = markdown.find('\n', start);
        if (end == std::string_view::npos) {
            end = markdown.size();
        }
        std::string_view line = markdown.substr(start, end - start);
        start = end + 1;
        // With CRLF line ends a '\r' is left over, which isSpace does not cover: an empty line
        // would not count as blank and would not end a paragraph.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }

        if (trimmed(line).empty()) {
            close();
            continue;
        }
        if (const auto [level, title] = headingOf(line); level > 0) {
            close();
            HelpBlock heading;
            heading.kind = BlockKind::heading;
            heading.level = level;
            heading.runs = readInline(title);
            document.blocks.push_back(std::move(heading));
            continue;
        }
        if (isTableLine(line)) {
            // The open block must be in the list before a rule looks at the last one; otherwise a
            // rule after a paragraph could mark an earlier table's row as a header.
            close();
            if (isTableRule(line)) {
                if (!document.blocks.empty() &&
                    document.blocks.back().kind == BlockKind::tableRow) {
                    document.blocks.back().headerRow = true;
                }
                continue;
            }
            HelpBlock row;
            row.kind = BlockKind::tableRow;
            row.cells = tableCells(line);
            document.blocks.push_back(std::move(row));
            continue;
        }
        // Two leading blanks make one level: 0 or 1 give depth 0, 2 or 3 give 1, 4 give 2. A tab
        // counts as one blank.
        const int depth = static_cast<int>(leadingSpaces(line) / 2);
        if (const auto item = bulletOf(line)) {
            close();
            open = HelpBlock{BlockKind::bulletItem, depth, {}, {}, {}, false};
            openText = *item;
            continue;
        }
        if (const auto item = numberOf(line)) {
            close();
            open =
                HelpBlock{BlockKind::numberedItem, depth, std::string(item->first), {}, {}, false};
            openText = item->second;
            continue;
        }
        if (open) {
            // A line that starts nothing new goes on with the paragraph or item.
            openText += ' ';
            openText += trimmed(line);
        } else {
            open = HelpBlock{};
            openText = trimmed(line);
        }
    }
    close();
    return document;
}

// Joins the texts without a separator, since the blanks between words are part of the runs; styles
// and link targets are dropped.
std::string plainText(const std::vector<TextRun>& runs) {
    std::string text;
    for (const TextRun& run : runs) {
        text += run.text;
    }
    return text;
}

// Blanks turn into '-' one by one and other ASCII punctuation is dropped, so "Sort & filter"
// becomes "sort--filter". Equal headings give equal anchors.
std::string headingAnchor(std::string_view heading) {
    std::string anchor;
    for (const char c : trimmed(heading)) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would fail the
        // comparison with 0x80.
        const auto byte = static_cast<unsigned char>(c);
        if (c >= 'A' && c <= 'Z') {
            anchor += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || isDigit(c) || c == '-' || c == '_' || byte >= 0x80) {
            // Bytes of characters beyond ASCII are kept: they are letters in a guide's headings.
            anchor += c;
        } else if (isSpace(c)) {
            anchor += '-';
        }
    }
    return anchor;
}

} // namespace velstrom::help
