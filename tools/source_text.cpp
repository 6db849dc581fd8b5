/*
 * Turns the raw bytes of a file into one char32_t per character and lets a character offset be
 * traced back to a line and column. decodeSource does the decoding and hands the finished
 * characters to SourceText, whose constructor records once where each line starts. positionOf then
 * needs just a binary search, and decodeSource uses it as well to place a decoding failure.
 */
#include "tools/source_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/windows1252.h"

namespace velstrom::datatool {

SourceText::SourceText(std::u32string characters) : characters_(std::move(characters)) {
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < characters_.size(); ++i) {
        // Steps onto the LF of a CR LF pair, so the pair adds one line start, just after the LF.
        if (characters_[i] == U'\r' && i + 1 < characters_.size() && characters_[i + 1] == U'\n') {
            ++i;
        }
        if (characters_[i] == U'\r' || characters_[i] == U'\n') {
            lineStarts_.push_back(i + 1);
        }
    }
}

TextPosition SourceText::positionOf(std::size_t offset) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - lineStarts_.begin());
    return {line, offset - lineStarts_[line - 1] + 1};
}

std::optional<SourceText> decodeSource(std::string_view bytes, TextEncoding encoding,
                                       DecodeFailure& failure) {
    std::u32string characters;
    characters.reserve(bytes.size());
    if (encoding == TextEncoding::windows1252) {
        for (const char byte : bytes) {
            characters.push_back(windows1252ToUnicode(static_cast<unsigned char>(byte)));
        }
        return SourceText(std::move(characters));
    }
    std::size_t position = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        position = 3;
    }
    while (position < bytes.size()) {
        const std::optional<char32_t> character = nextUtf8(bytes, position);
        if (!character) {
            // Where the text stops being UTF-8 is where the reader has to look.
            const SourceText soFar(std::move(characters));
            failure.position = soFar.positionOf(soFar.characters().size());
            // "0x", two digits and the terminator need five chars. The cast keeps a byte of 0x80
            // or above from being sign-extended.
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[position]));
            failure.reason = std::string("byte ") + hex +
                             " is not valid UTF-8 (for a file saved in Windows-1252, use "
                             "--encoding windows-1252)";
            return std::nullopt;
        }
        characters.push_back(*character);
    }
    return SourceText(std::move(characters));
}

} // namespace velstrom::datatool
