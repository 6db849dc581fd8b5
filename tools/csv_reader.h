#pragma once
// Rows and cells of CSV text as RFC 4180 has them: cells separated by commas, rows ended by a
// line break (CR LF, LF or CR), a cell in double quotes may hold commas, line breaks and
// quotes written twice. The reader only finds where each cell lies; what a cell means is
// up to its caller.

#include <cstddef>
#include <string>
#include <vector>

namespace velstrom::datatool {

struct CsvCell {
    std::size_t start = 0;        // offset of the cell's first character (its quote if quoted)
    std::size_t contentBegin = 0; // inside the quotes of a quoted cell
    std::size_t contentEnd = 0;
    bool quoted = false;
};

struct CsvRow {
    std::vector<CsvCell> cells;
    std::size_t end = 0; // offset of the line break that ends the row, or of the text's end
};

struct CsvSyntaxError {
    std::size_t offset = 0;
    std::string reason;
};

// An empty text has no rows; a line break after the last row is optional.
bool readCsvRows(const std::u32string& text, std::vector<CsvRow>& rows, CsvSyntaxError& error);

} // namespace velstrom::datatool
