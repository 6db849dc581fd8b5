#include "tools/csv_reader.h"

namespace velstrom::datatool {
namespace {

bool endsCell(char32_t character) {
    return character == U',' || character == U'\r' || character == U'\n';
}

} // namespace

bool readCsvRows(const std::u32string& text, std::vector<CsvRow>& rows, CsvSyntaxError& error) {
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size) {
        CsvRow row;
        while (true) {
            CsvCell cell;
            cell.start = at;
            if (at < size && text[at] == U'"') {
                cell.quoted = true;
                cell.contentBegin = ++at;
                while (true) {
                    if (at >= size) {
                        error = {cell.start, "the quote that opens this cell is never closed"};
                        return false;
                    }
                    if (text[at] == U'"') {
                        if (at + 1 < size && text[at + 1] == U'"') {
                            at += 2;
                            continue;
                        }
                        break;
                    }
                    ++at;
                }
                cell.contentEnd = at++;
                if (at < size && !endsCell(text[at])) {
                    error = {at, "a closing quote must be followed by a comma or the end of the "
                                 "line (a quote inside a quoted cell is written twice)"};
                    return false;
                }
            } else {
                cell.contentBegin = at;
                while (at < size && !endsCell(text[at])) {
                    if (text[at] == U'"') {
                        error = {at, "a quote inside a cell that does not start with a quote (put "
                                     "the cell in quotes and write the quote twice)"};
                        return false;
                    }
                    ++at;
                }
                cell.contentEnd = at;
            }
            row.cells.push_back(cell);
            if (at < size && text[at] == U',') {
                ++at;
                continue;
            }
            row.end = at;
            if (at < size) {
                at += (text[at] == U'\r' && at + 1 < size && text[at + 1] == U'\n') ? 2 : 1;
            }
            break;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

} // namespace velstrom::datatool
