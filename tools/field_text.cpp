#include "tools/field_text.h"

#include <cstdio>

#include "data/material_record.h"
#include "platform/windows1252.h"

namespace velstrom::datatool {
namespace {

bool isEscapedControl(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
}

std::string hexOf(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

int hexDigit(char32_t character) {
    if (character >= U'0' && character <= U'9') {
        return static_cast<int>(character - U'0');
    }
    if (character >= U'A' && character <= U'F') {
        return static_cast<int>(character - U'A' + 10);
    }
    if (character >= U'a' && character <= U'f') {
        return static_cast<int>(character - U'a' + 10);
    }
    return -1;
}

} // namespace

std::string cellForField(std::string_view field, TextEncoding encoding) {
    std::string_view kept;
    bool nulTail = false;
    const std::size_t lastNotNul = field.find_last_not_of('\0');
    if (!field.empty() && field.back() == '\0') {
        nulTail = true;
        kept = lastNotNul == std::string_view::npos ? std::string_view{}
                                                    : field.substr(0, lastNotNul + 1);
    } else {
        kept = trimField(field);
    }

    std::string cell;
    bool needsQuotes = false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto byte = static_cast<unsigned char>(kept[i]);
        if (byte == '\\') {
            cell += "\\\\";
        } else if (byte == 0) {
            cell += "\\0";
        } else if (byte == '\r' && i + 1 < kept.size() && kept[i + 1] == '\n') {
            cell += "\r\n";
            needsQuotes = true;
            ++i;
        } else if (byte == '\r') {
            cell += "\\r";
        } else if (byte == '\n') {
            cell += "\\n";
        } else if (isEscapedControl(byte)) {
            cell += "\\x" + hexOf(byte, 2);
        } else if (byte == '"') {
            cell += "\"\"";
            needsQuotes = true;
        } else {
            needsQuotes = needsQuotes || byte == ',';
            if (encoding == TextEncoding::utf8) {
                appendUtf8(cell, windows1252ToUnicode(byte));
            } else {
                cell.push_back(static_cast<char>(byte));
            }
        }
    }
    if (nulTail) {
        cell += "\\z";
    }
    // Spreadsheets drop the white space around an unquoted cell.
    if (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t' || cell.back() == ' ' ||
                          cell.back() == '\t')) {
        needsQuotes = true;
    }
    return needsQuotes ? '"' + cell + '"' : cell;
}

std::size_t CellValue::fittedLength() const {
    // Trailing spaces before the field's end are what padding would add anyway; before \z
    // they are part of the value.
    return fillWithNul ? bytes.size() : trimField(bytes).size();
}

bool valueOfCell(const std::u32string& text, const CsvCell& cell, CellValue& value,
                 CellFailure& failure) {
    value = {};
    const std::size_t end = cell.contentEnd;
    std::size_t at = cell.contentBegin;
    while (at < end) {
        const char32_t character = text[at];
        if (character == U'"') {
            // Only a quoted cell can hold one, written twice.
            value.bytes.push_back('"');
            at += 2;
        } else if (character == U'\r' || character == U'\n') {
            value.bytes += "\r\n";
            at += (character == U'\r' && at + 1 < end && text[at + 1] == U'\n') ? 2 : 1;
        } else if (character == U'\\') {
            if (at + 1 == end) {
                failure = {at, "a backslash ends the cell; write \\\\ for a backslash"};
                return false;
            }
            const char32_t code = text[at + 1];
            std::size_t length = 2;
            switch (code) {
            case U'\\':
                value.bytes.push_back('\\');
                break;
            case U'0':
                value.bytes.push_back('\0');
                break;
            case U'r':
                value.bytes.push_back('\r');
                break;
            case U'n':
                value.bytes.push_back('\n');
                break;
            case U'x': {
                const int high = at + 2 < end ? hexDigit(text[at + 2]) : -1;
                const int low = at + 3 < end ? hexDigit(text[at + 3]) : -1;
                if (high < 0 || low < 0) {
                    failure = {at, "\\x must be followed by two hexadecimal digits"};
                    return false;
                }
                value.bytes.push_back(static_cast<char>(high * 16 + low));
                length = 4;
                break;
            }
            case U'z':
                if (at + 2 != end) {
                    failure = {at, "\\z (fill the rest of the field with NUL bytes) must end "
                                   "the cell"};
                    return false;
                }
                value.fillWithNul = true;
                break;
            default: {
                std::string sequence = "\\";
                appendUtf8(sequence, code);
                failure = {at, "unknown escape " + sequence +
                                   "; a backslash starts one of \\\\ \\0 \\r \\n \\xHH \\z "
                                   "(write \\\\ for a backslash)"};
                return false;
            }
            }
            at += length;
        } else {
            const std::optional<unsigned char> byte = unicodeToWindows1252(character);
            if (!byte) {
                failure = {at, "the character U+" + hexOf(static_cast<unsigned>(character), 4) +
                                   " cannot be held in Windows-1252"};
                return false;
            }
            value.bytes.push_back(static_cast<char>(*byte));
            ++at;
        }
    }
    return true;
}

std::string fieldForValue(const CellValue& value, std::size_t width) {
    if (!value.fillWithNul) {
        return padField(value.bytes, width);
    }
    std::string field = value.bytes.substr(0, width);
    field.resize(width, '\0');
    return field;
}

} // namespace velstrom::datatool
