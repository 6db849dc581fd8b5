#pragma once
// JSON text that can stand inside an HTML script element. Besides JSON's own escapes, "<",
// ">" and "&" are written as \u003c, \u003e and \u0026, so that no text (a material named
// "</script><script>...") can end the element or start a comment, and U+2028 and U+2029 as
// \u2028 and \u2029, which older JavaScript parsers take for line ends.

#include <string>
#include <string_view>

namespace velstrom::datatool {

// text: UTF-8. A byte that is not part of well-formed UTF-8 becomes U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

// The shortest text that reads back as the same double; the value must be finite.
void appendJsonNumber(std::string& out, double value);

} // namespace velstrom::datatool
