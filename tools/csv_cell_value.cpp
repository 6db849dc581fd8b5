#include "tools/csv_cell_value.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/windows1252.h"

namespace velstrom::datatool {
namespace {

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

std::string hexOf(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

} // namespace

void CellValueReader::begin(TextPosition start, std::size_t width) {
    width_ = std::min(width, sizeof bytes_);
    length_ = 0;
    lastNotSpace_ = 0;
    fillWithNul_ = false;
    escape_ = Escape::none;
    start_ = start;
    failed_ = false;
}

void CellValueReader::push(char byte) {
    if (length_ < width_) {
        bytes_[length_] = byte;
    }
    ++length_;
    if (byte != ' ') {
        lastNotSpace_ = length_;
    }
}

void CellValueReader::fail(TextPosition at, std::string reason) {
    failed_ = true;
    faultAt_ = at;
    reason_ = std::move(reason);
}

void CellValueReader::take(char32_t character, TextPosition at) {
    if (failed_) {
        return;
    }
    switch (escape_) {
    case Escape::none:
        break;
    case Escape::afterCr:
        escape_ = Escape::none;
        if (character == U'\n') {
            return; // the CR LF pair is one line break, already kept
        }
        break;
    case Escape::fillToEnd:
        fail(backslashAt_, "\\z (fill the rest of the field with NUL bytes) must end the cell");
        return;
    case Escape::hexHigh:
    case Escape::hexLow: {
        const int digit = hexDigit(character);
        if (digit < 0) {
            fail(backslashAt_, "\\x must be followed by two hexadecimal digits");
        } else if (escape_ == Escape::hexHigh) {
            high_ = digit;
            escape_ = Escape::hexLow;
        } else {
            push(static_cast<char>(high_ * 16 + digit));
            escape_ = Escape::none;
        }
        return;
    }
    case Escape::backslash:
        escape_ = Escape::none;
        switch (character) {
        case U'\\':
            push('\\');
            return;
        case U'0':
            push('\0');
            return;
        case U'r':
            push('\r');
            return;
        case U'n':
            push('\n');
            return;
        case U'x':
            escape_ = Escape::hexHigh;
            return;
        case U'z':
            escape_ = Escape::fillToEnd;
            return;
        default: {
            std::string sequence = "\\";
            appendUtf8(sequence, character);
            fail(backslashAt_, "unknown escape " + sequence +
                                   "; a backslash starts one of \\\\ \\0 \\r \\n \\xHH \\z "
                                   "(write \\\\ for a backslash)");
            return;
        }
        }
    }

    if (character < 0x80 && character != U'\\' && character != U'\r' && character != U'\n') {
        push(static_cast<char>(character));
    } else if (character == U'\r' || character == U'\n') {
        // Every line break in a cell becomes CR LF, as spreadsheets often keep only the LF.
        push('\r');
        push('\n');
        if (character == U'\r') {
            escape_ = Escape::afterCr;
        }
    } else if (character == U'\\') {
        escape_ = Escape::backslash;
        backslashAt_ = at;
    } else if (const std::optional<unsigned char> byte = unicodeToWindows1252(character)) {
        push(static_cast<char>(*byte));
    } else {
        fail(at, "the character U+" + hexOf(static_cast<unsigned>(character), 4) +
                     " cannot be held in Windows-1252");
    }
}

void CellValueReader::takeRun(std::string_view ascii, TextPosition at) {
    // An escape under way takes its characters one by one.
    while (!ascii.empty() && escape_ != Escape::none && !failed_) {
        take(static_cast<unsigned char>(ascii.front()), at);
        ascii.remove_prefix(1);
        ++at.column;
    }
    if (failed_ || ascii.empty()) {
        return;
    }
    if (length_ < width_) {
        std::memcpy(bytes_ + length_, ascii.data(), std::min(ascii.size(), width_ - length_));
    }
    const std::size_t lastNotSpace = ascii.find_last_not_of(' ');
    if (lastNotSpace != std::string_view::npos) {
        lastNotSpace_ = length_ + lastNotSpace + 1;
    }
    length_ += ascii.size();
}

bool CellValueReader::end(TextPosition& faultAt, std::string& reason) {
    if (!failed_) {
        if (escape_ == Escape::backslash) {
            fail(backslashAt_, "a backslash ends the cell; write \\\\ for a backslash");
        } else if (escape_ == Escape::hexHigh || escape_ == Escape::hexLow) {
            fail(backslashAt_, "\\x must be followed by two hexadecimal digits");
        } else if (escape_ == Escape::fillToEnd) {
            fillWithNul_ = true;
        }
    }
    if (!failed_) {
        // Trailing spaces before the field's end are what padding would add anyway; before \z
        // they are part of the value.
        const std::size_t fitted = fillWithNul_ ? length_ : lastNotSpace_;
        if (fitted > width_) {
            fail(start_, "the value is " + std::to_string(fitted) +
                             " bytes long in Windows-1252; the field holds " +
                             std::to_string(width_));
        }
    }
    if (failed_) {
        faultAt = faultAt_;
        reason = reason_;
        return false;
    }
    return true;
}

void CellValueReader::copyField(char* field) const {
    const std::size_t kept = std::min(length_, width_);
    std::memcpy(field, bytes_, kept);
    std::memset(field + kept, fillWithNul_ ? '\0' : ' ', width_ - kept);
}

} // namespace velstrom::datatool
