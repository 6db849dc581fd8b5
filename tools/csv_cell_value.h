#pragma once
// The value of one CSV cell turned into a record field as its characters arrive, with the
// escapes of field_text.h: no more of the value is kept than the field holds, however long
// the cell, and the first fault of the cell is where the user must look.

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/source_text.h"

namespace velstrom::datatool {

class CellValueReader {
  public:
    // A new cell for a field of `width` bytes (at most 1024).
    void begin(TextPosition start, std::size_t width);
    void take(char32_t character, TextPosition at);
    // Characters that are printable ASCII other than a backslash, starting at `at`.
    void takeRun(std::string_view ascii, TextPosition at);
    // At the cell's end: false with the fault's place and reason (without the field's name).
    bool end(TextPosition& faultAt, std::string& reason);
    // The field's bytes once end() gave true: `width` of them.
    void copyField(char* field) const;

  private:
    enum class Escape { none, backslash, hexHigh, hexLow, fillToEnd, afterCr };
    void push(char byte);
    void fail(TextPosition at, std::string reason);

    char bytes_[1024] = {};
    std::size_t width_ = 0;
    std::size_t length_ = 0;       // of the whole value, kept or not
    std::size_t lastNotSpace_ = 0; // the length less trailing spaces
    bool fillWithNul_ = false;
    Escape escape_ = Escape::none;
    TextPosition start_;
    TextPosition backslashAt_;
    int high_ = 0;
    bool failed_ = false;
    TextPosition faultAt_;
    std::string reason_;
};

} // namespace velstrom::datatool
