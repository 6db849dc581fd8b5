#pragma once
// The bytes of the HTML datasheet page of one record: 47 lines, every field at its full width and
// copied byte for byte (users put their own markup in fields), Windows-1252 as the record holds
// it, and the same length for every record.

#include <cstddef>
#include <string>

#include "data/material_record.h"
#include "output/clock_text.h"

namespace velstrom {

// The two line ends of the page. The longer one is the page's traditional look and is kept byte
// for byte, as existing readers of these files expect it.
inline constexpr char kLongLineEnd[] = "\n\r\r\n";
inline constexpr char kShortLineEnd[] = "\r\n";

// The whole page for the record, with the clock texts in its footer line.
std::string htmlDatasheetPage(const MaterialRecord& record, const ClockTexts& clock);

// The length of every page whose clock texts have their fixed widths (8 and 10).
std::size_t htmlDatasheetLength();

} // namespace velstrom
