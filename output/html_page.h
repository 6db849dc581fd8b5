#pragma once
// The bytes of the HTML datasheet page of one record: 47 lines, every field at its full width,
// Windows-1252 as the record holds it. A field's &, < and > are written as &amp;, &lt; and &gt;,
// so that no record's text becomes markup; every other byte is copied as it stands, and a record
// without those three gives a page of the same length as every other.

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

// The length of a page whose record holds no &, < or > and whose clock texts have their fixed
// widths (8 and 10); each of those characters adds the length of its reference less one.
std::size_t htmlDatasheetLength();

} // namespace velstrom
