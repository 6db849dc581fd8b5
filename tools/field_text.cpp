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

} // namespace velstrom::datatool
