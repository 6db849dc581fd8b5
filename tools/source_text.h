#pragma once
// The characters of a CSV file, decoded from its encoding, with the line and column of each
// one for the messages that point the user at a place in the file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velstrom::datatool {

enum class TextEncoding { utf8, windows1252 };

struct TextPosition {
    std::size_t line = 1;   // from 1; CR LF, a lone CR and a lone LF each end a line
    std::size_t column = 1; // from 1, in characters
};

class SourceText {
  public:
    explicit SourceText(std::u32string characters);
    const std::u32string& characters() const { return characters_; }
    TextPosition positionOf(std::size_t offset) const;

  private:
    std::u32string characters_;
    std::vector<std::size_t> lineStarts_;
};

struct DecodeFailure {
    TextPosition position;
    std::string reason;
};

// A UTF-8 byte order mark at the start is dropped, as spreadsheets write one.
std::optional<SourceText> decodeSource(std::string_view bytes, TextEncoding encoding,
                                       DecodeFailure& failure);

} // namespace velstrom::datatool
