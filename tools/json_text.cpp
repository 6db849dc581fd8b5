/*
 * Appends JSON string and number tokens to the end of a caller's buffer, decoding a string one
 * character at a time and writing each back as an escape or as UTF-8.
 */
#include "tools/json_text.h"

#include <charconv>
#include <cstdio>

#include "platform/windows1252.h"

namespace velstrom::datatool {
namespace {

void appendEscape(std::string& out, char32_t character) {
    // Holds the six characters of an escape and the closing NUL. Four hex digits are enough only
    // up to U+FFFF, which covers every character passed here.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(character));
    out += escape;
}

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<char32_t> next = nextUtf8(text, at);
        if (!next) {
            out += "\\ufffd";
            // Skips a single byte, so decoding resumes at the very next one. After a success it is
            // nextUtf8 that must have moved at, or the loop would not end.
            ++at;
            continue;
        }
        const char32_t character = *next;
        switch (character) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        case U'<':
        case U'>':
        case U'&':
        case U'\u2028':
        case U'\u2029':
            appendEscape(out, character);
            break;
        default:
            if (character < 0x20 || character == 0x7F) {
                appendEscape(out, character);
            } else {
                appendUtf8(out, character);
            }
        }
    }
    out += '"';
}

void appendJsonNumber(std::string& out, double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    // to_chars writes no NUL, so the length comes from result.ptr.
    out.append(digits, result.ptr);
}

} // namespace velstrom::datatool
