#pragma once
// Windows-1252, the single-byte code page of the records' text, and UTF-8, the usual encoding
// of a CSV file. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, so that every byte has a
// character and comes back as itself. Used where the program meets text that is not its own:
// CSV files, file names on a file system that speaks UTF-8, and a toolkit that holds Unicode.

#include <optional>
#include <string>
#include <string_view>

namespace velstrom {

char32_t windows1252ToUnicode(unsigned char byte);
// The byte that holds the character, or nothing when Windows-1252 has none for it.
std::optional<unsigned char> unicodeToWindows1252(char32_t character);

void appendUtf8(std::string& out, char32_t character);
// Every byte as its character in UTF-8.
std::string windows1252ToUtf8(std::string_view text);

// The character that starts at text[position], moving position past it; nothing (position
// unchanged) when the bytes there are not well-formed UTF-8.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& position);

} // namespace velstrom
