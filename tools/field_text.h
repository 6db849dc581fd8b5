#pragma once
// How one record field is written as a CSV cell and read back from one, so that export then
// import gives back every field byte for byte.
//
// A field is written less its trailing spaces (import fills it up with spaces again), unless
// it ends in NUL bytes: then its bytes up to that run are written in full, followed by \z.
// Bytes that a spreadsheet would lose or change are escapes: \\ a backslash, \0 a NUL byte,
// \r a CR not followed by LF, \n an LF not after a CR, \xHH another control byte. A CR LF
// pair is a line break inside the (quoted) cell; on import every line break in a cell, be it
// CR LF, LF or CR, becomes CR LF, as spreadsheets often keep only the LF. The cell is read back
// by CellValueReader (csv_cell_value.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/source_text.h"

namespace velstrom::datatool {

// The cell for the field's bytes, quoted where needed, in the given encoding.
std::string cellForField(std::string_view field, TextEncoding encoding);

} // namespace velstrom::datatool
