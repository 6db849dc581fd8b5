#include "helpviewer/win32/rich_text_fill.h"

#include <richedit.h>

#include <algorithm>

#include "helpviewer/win32/wide_text.h"

namespace velstrom::help {

namespace {

constexpr wchar_t kBodyFace[] = L"Arial";
constexpr int kBodyPoints = 10;
// Rich edit measures paragraphs in twips (1/1440 inch) and font heights in twips too.
constexpr int kTwipsPerPoint = 20;
constexpr int kTwipsPerInch = 1440;
constexpr int kListIndent = 360;
constexpr int kListHanging = 280;
constexpr int kColumnGap = 360;

int headingPoints(int level) {
    switch (level) {
    case 1:
        return 18;
    case 2:
        return 14;
    case 3:
        return 12;
    default:
        return 11;
    }
}

struct Styled {
    long start = 0;
    long end = 0;
    bool bold = false;
    bool italic = false;
    int points = kBodyPoints;
    bool link = false;
};

struct Paragraph {
    long start = 0;
    PARAFORMAT2 format{};
};

PARAFORMAT2 paragraphFormat(LONG spaceBefore, LONG spaceAfter) {
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    format.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_TABSTOPS;
    format.dySpaceBefore = spaceBefore;
    format.dySpaceAfter = spaceAfter;
    return format;
}

// The width of a table cell's text in twips, in the font the cell is shown in.
int cellTwips(HDC dc, const std::wstring& text, bool bold) {
    const int pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
    const HFONT font =
        CreateFontW(-MulDiv(kBodyPoints, pixelsPerInch, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                    FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kBodyFace);
    const HGDIOBJ before = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, before);
    DeleteObject(font);
    return MulDiv(size.cx, kTwipsPerInch, pixelsPerInch);
}

class Filler {
  public:
    explicit Filler(HWND edit) : edit_(edit) {}

    FilledText fill(const HelpDocument& document) {
        const std::vector<HelpBlock>& blocks = document.blocks;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (i > 0) {
                text_ += L'\r'; // a paragraph mark, one character in rich edit's counting
            }
            const HelpBlock& block = blocks[i];
            switch (block.kind) {
            case BlockKind::heading:
                addHeading(block);
                break;
            case BlockKind::paragraph:
                startParagraph(paragraphFormat(0, 120));
                addRuns(block.runs, false, kBodyPoints);
                break;
            case BlockKind::bulletItem:
            case BlockKind::numberedItem:
                addListItem(block, i + 1 == blocks.size() ||
                                       (blocks[i + 1].kind != BlockKind::bulletItem &&
                                        blocks[i + 1].kind != BlockKind::numberedItem));
                break;
            case BlockKind::tableRow:
                if (i == 0 || blocks[i - 1].kind != BlockKind::tableRow) {
                    measureTable(blocks, i);
                }
                addTableRow(block,
                            i + 1 == blocks.size() || blocks[i + 1].kind != BlockKind::tableRow);
                break;
            }
        }
        apply();
        return std::move(filled_);
    }

  private:
    long here() const { return static_cast<long>(text_.size()); }

    void startParagraph(const PARAFORMAT2& format) { paragraphs_.push_back({here(), format}); }

    void addRuns(const std::vector<TextRun>& runs, bool bold, int points) {
        for (const TextRun& run : runs) {
            const long start = here();
            text_ += wideOf(run.text);
            const bool link = !run.link.empty();
            if (run.bold || bold || run.italic || link || points != kBodyPoints) {
                styled_.push_back({start, here(), run.bold || bold, run.italic, points, link});
            }
            if (link) {
                filled_.links.push_back({start, here(), run.link});
            }
        }
    }

    void addHeading(const HelpBlock& block) {
        startParagraph(paragraphFormat(block.level == 1 ? 0 : 240, 120));
        filled_.headings.push_back({here(), block.level, plainText(block.runs)});
        addRuns(block.runs, true, headingPoints(block.level));
    }

    void addListItem(const HelpBlock& block, bool lastItem) {
        PARAFORMAT2 format = paragraphFormat(0, lastItem ? 120 : 60);
        // A hanging indent: the start indent places the first line (the bullet or number),
        // the offset the lines after it, and the tab there puts the first line's text in line
        // with them.
        format.dxStartIndent = kListIndent * (block.level + 1);
        format.dxOffset = kListHanging;
        format.cTabCount = 1;
        format.rgxTabs[0] = kListIndent * (block.level + 1) + kListHanging;
        startParagraph(format);
        text_ +=
            block.kind == BlockKind::bulletItem ? std::wstring(L"\x2022") : wideOf(block.number);
        text_ += L'\t';
        addRuns(block.runs, false, kBodyPoints);
    }

    // Tab stops for the table that starts at `first`: each column as wide as its widest cell.
    void measureTable(const std::vector<HelpBlock>& blocks, std::size_t first) {
        std::vector<int> widths;
        const HDC dc = GetDC(edit_);
        for (std::size_t i = first; i < blocks.size() && blocks[i].kind == BlockKind::tableRow;
             ++i) {
            const HelpBlock& row = blocks[i];
            for (std::size_t column = 0; column < row.cells.size(); ++column) {
                const int twips =
                    cellTwips(dc, wideOf(plainText(row.cells[column])), row.headerRow);
                if (widths.size() <= column) {
                    widths.resize(column + 1, 0);
                }
                widths[column] = std::max(widths[column], twips);
            }
        }
        ReleaseDC(edit_, dc);
        tableStops_.clear();
        int stop = 0;
        for (std::size_t column = 0; column + 1 < widths.size() && column < MAX_TAB_STOPS;
             ++column) {
            stop += widths[column] + kColumnGap;
            tableStops_.push_back(stop);
        }
    }

    void addTableRow(const HelpBlock& row, bool lastRow) {
        PARAFORMAT2 format = paragraphFormat(0, lastRow ? 120 : 20);
        format.cTabCount = static_cast<SHORT>(tableStops_.size());
        std::copy(tableStops_.begin(), tableStops_.end(), format.rgxTabs);
        startParagraph(format);
        for (std::size_t column = 0; column < row.cells.size(); ++column) {
            if (column > 0) {
                text_ += L'\t';
            }
            addRuns(row.cells[column], row.headerRow, kBodyPoints);
        }
    }

    void select(long start, long end) const {
        CHARRANGE range{start, end};
        SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }

    void apply() {
        SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
        // WM_SETTEXT on a rich edit takes the text as plain text unless it starts with "{\rtf";
        // ours starts with the guide's first heading or paragraph.
        SETTEXTEX set{ST_DEFAULT, 1200}; // 1200: the text is UTF-16
        SendMessageW(edit_, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set),
                     reinterpret_cast<LPARAM>(text_.c_str()));

        CHARFORMAT2W body{};
        body.cbSize = sizeof body;
        body.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_LINK | CFM_COLOR;
        body.dwEffects = CFE_AUTOCOLOR;
        body.yHeight = kBodyPoints * kTwipsPerPoint;
        lstrcpynW(body.szFaceName, kBodyFace, LF_FACESIZE);
        SendMessageW(edit_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&body));

        for (const Paragraph& paragraph : paragraphs_) {
            select(paragraph.start, paragraph.start);
            SendMessageW(edit_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph.format));
        }
        for (const Styled& run : styled_) {
            CHARFORMAT2W format{};
            format.cbSize = sizeof format;
            format.dwMask = CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_LINK;
            format.dwEffects = (run.bold ? CFE_BOLD : 0) | (run.italic ? CFE_ITALIC : 0) |
                               (run.link ? CFE_LINK : 0);
            format.yHeight = run.points * kTwipsPerPoint;
            select(run.start, run.end);
            SendMessageW(edit_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        }
        select(0, 0);
        SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(edit_, nullptr, TRUE);
    }

    HWND edit_;
    std::wstring text_;
    std::vector<Paragraph> paragraphs_;
    std::vector<Styled> styled_;
    std::vector<int> tableStops_;
    FilledText filled_;
};

} // namespace

FilledText fillRichText(HWND edit, const HelpDocument& document) {
    return Filler(edit).fill(document);
}

} // namespace velstrom::help
