#pragma once
// How one record field is written as a CSV cell and read back from one, so that export then
// import gives back every field byte for byte.
//
// A field is written less its trailing spaces (import fills it up with spaces again), unless
// it ends in NUL bytes: then its bytes up to that run are written in full, followed by \z.
// Bytes that a spreadsheet would lose or change are escapes: \\ a backslash, \0 a NUL byte,
// \r a CR not followed by LF, \n an LF not after a CR, \xHH another control byte. A CR LF
// pair is a line break inside the (quoted) cell; on import every line break in a cell, be it
// CR LF, LF or CR, becomes CR LF, as spreadsheets often keep only the LF.

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/csv_reader.h"
#include "tools/source_text.h"

namespace velstrom::datatool {

// The cell for the field's bytes, quoted where needed, in the given encoding.
std::string cellForField(std::string_view field, TextEncoding encoding);

struct CellValue {
    std::string bytes;                // Windows-1252
    bool fillWithNul = false;         // the cell ended in \z
    std::size_t fittedLength() const; // the bytes that must fit the field
};

struct CellFailure {
    std::size_t offset = 0; // where in the text the fault lies
    std::string reason;
};

bool valueOfCell(const std::u32string& text, const CsvCell& cell, CellValue& value,
                 CellFailure& failure);

// The field of the given width that holds the value; the value must fit.
std::string fieldForValue(const CellValue& value, std::size_t width);

} // namespace velstrom::datatool
