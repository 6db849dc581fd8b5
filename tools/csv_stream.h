#pragma once
// CSV text read as it arrives, piece by piece, in one pass: the bytes are decoded (UTF-8 or
// Windows-1252) and split into rows and cells as RFC 4180 has them (cells separated by commas,
// rows ended by CR LF, LF or CR, a cell in double quotes may hold commas, line breaks and quotes
// written twice), and the sink is told of each cell and row with the line and column where it
// lies. Nothing of the text is kept beyond the character at hand, so a file of any size is read
// in the same small memory.
//
// The sink provides:
//   void rowBegins(TextPosition at);
//   void cellBegins(TextPosition at);        // at the cell's first character (its quote if any)
//   void content(char32_t c, TextPosition at); // each character of the cell's value; a quote
//                                              // written twice comes once
//   void contentRun(std::string_view ascii, TextPosition at); // several at once: printable
//                                              // ASCII but for the comma, quote, backslash
//   void cellEnds(bool quoted);
//   void rowEnds(TextPosition at);           // at the line break that ends it, or the text's end
// Text that is no CSV (or no UTF-8) is not the sink's: the stream stops there and says why.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows1252.h"
#include "tools/source_text.h"

namespace velstrom::datatool {

struct CsvStreamFault {
    TextPosition position;
    std::string reason;
};

template <class Sink> class CsvStream {
  public:
    CsvStream(TextEncoding encoding, Sink& sink) : encoding_(encoding), sink_(sink) {}

    // The next piece of the text. After a fault the rest is only decoded: bytes that are no
    // UTF-8 anywhere in the text are the first thing to mend, wherever they stand.
    void read(std::string_view bytes) {
        if (decodeFault_) {
            return;
        }
        if (encoding_ == TextEncoding::windows1252) {
            for (std::size_t at = 0; at < bytes.size();) {
                if (takePlainRun(bytes, at)) {
                    continue;
                }
                take(windows1252ToUnicode(static_cast<unsigned char>(bytes[at++])));
            }
            return;
        }
        if (!headDone_) {
            // A byte order mark at the start is dropped, as spreadsheets write one.
            const std::size_t wanted = std::min(kByteOrderMark.size() - head_.size(), bytes.size());
            head_.append(bytes.substr(0, wanted));
            bytes.remove_prefix(wanted);
            if (head_.size() < kByteOrderMark.size()) {
                return;
            }
            readHead();
        }
        readUtf8(bytes);
    }

    // The end of the text. False when it is no CSV: fault says where and why.
    bool finish(CsvStreamFault& fault) {
        if (encoding_ == TextEncoding::utf8 && !headDone_) {
            readHead();
        }
        if (!decodeFault_ && !pending_.empty()) {
            failDecoding(static_cast<unsigned char>(pending_[0]));
        }
        if (decodeFault_) {
            fault = *decodeFault_;
            return false;
        }
        if (syntaxFault_) {
            fault = *syntaxFault_;
            return false;
        }
        switch (state_) {
        case State::rowStart:
            break;
        case State::inQuotes:
            fault = {quotedCellStart_, "the quote that opens this cell is never closed"};
            return false;
        case State::cellStart:
            // A comma at the very end: an empty last cell.
            sink_.cellBegins(here());
            [[fallthrough]];
        case State::unquoted:
        case State::quoteInQuotes:
            sink_.cellEnds(state_ == State::quoteInQuotes);
            sink_.rowEnds(here());
            break;
        }
        return true;
    }

    // Whether the text so far held any character (a BOM aside).
    bool empty() const { return !sawText_; }

  private:
    enum class State { rowStart, cellStart, unquoted, inQuotes, quoteInQuotes };
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    void readHead() {
        headDone_ = true;
        if (head_ != kByteOrderMark) {
            readUtf8(head_);
        }
    }

    void readUtf8(std::string_view bytes) {
        if (decodeFault_) {
            return;
        }
        std::size_t at = 0;
        if (!pending_.empty()) {
            // A character split between two pieces: complete it from the new one.
            while (at < bytes.size() && pending_.size() < 4) {
                pending_.push_back(bytes[at++]);
                std::size_t used = 0;
                if (const std::optional<char32_t> c = nextUtf8(pending_, used)) {
                    at -= pending_.size() - used;
                    pending_.clear();
                    take(*c);
                    break;
                }
            }
            if (!pending_.empty()) {
                if (pending_.size() == 4) {
                    failDecoding(static_cast<unsigned char>(pending_[0]));
                }
                return;
            }
        }
        const std::size_t size = bytes.size();
        while (at < size) {
            if (takePlainRun(bytes, at)) {
                continue;
            }
            const auto byte = static_cast<unsigned char>(bytes[at]);
            if (byte < 0x80) {
                take(byte);
                ++at;
                continue;
            }
            if (size - at < 4) {
                std::size_t probe = at;
                if (const std::optional<char32_t> c = nextUtf8(bytes, probe)) {
                    at = probe;
                    take(*c);
                    continue;
                }
                // Perhaps the character goes on in the next piece.
                pending_.assign(bytes.substr(at));
                return;
            }
            if (!takeUtf8(bytes, at)) {
                return;
            }
        }
    }

    // Printable ASCII other than a comma, a quote and a backslash means the same in both
    // encodings, ends no line and no cell: inside a cell a run of it goes to the sink at once.
    static bool plain(char byte) {
        return byte >= 0x20 && byte < 0x7F && byte != ',' && byte != '"' && byte != '\\';
    }

    bool takePlainRun(std::string_view bytes, std::size_t& at) {
        if ((state_ != State::unquoted && state_ != State::inQuotes) || afterCr_ || syntaxFault_) {
            return false;
        }
        std::size_t end = at;
        while (end < bytes.size() && plain(bytes[end])) {
            ++end;
        }
        if (end == at) {
            return false;
        }
        sawText_ = true;
        sink_.contentRun(bytes.substr(at, end - at), TextPosition{line_, column_});
        column_ += end - at;
        at = end;
        return true;
    }

    bool takeUtf8(std::string_view bytes, std::size_t& at) {
        const std::optional<char32_t> c = nextUtf8(bytes, at);
        if (!c) {
            failDecoding(static_cast<unsigned char>(bytes[at]));
            return false;
        }
        take(*c);
        return true;
    }

    void failDecoding(unsigned char byte) {
        // Where the text stops being UTF-8 is where the reader has to look.
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", byte);
        decodeFault_ =
            CsvStreamFault{here(), std::string("byte ") + hex +
                                       " is not valid UTF-8 (for a file saved in Windows-1252, "
                                       "use --encoding windows-1252)"};
    }

    // The position of the next character: a CR ends its line unless an LF follows it.
    TextPosition here() const {
        return afterCr_ ? TextPosition{line_ + 1, 1} : TextPosition{line_, column_};
    }

    void take(char32_t c) {
        sawText_ = true;
        TextPosition at;
        if (afterCr_ && c != U'\n') {
            ++line_;
            column_ = 1;
        }
        afterCr_ = false;
        at = {line_, column_};
        if (c == U'\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
            afterCr_ = c == U'\r';
        }
        if (!syntaxFault_) {
            parse(c, at);
        }
    }

    void parse(char32_t c, TextPosition at) {
        switch (state_) {
        case State::rowStart:
            if (skipLf_ && c == U'\n') {
                skipLf_ = false;
                return;
            }
            skipLf_ = false;
            sink_.rowBegins(at);
            [[fallthrough]];
        case State::cellStart:
            sink_.cellBegins(at);
            if (c == U'"') {
                quotedCellStart_ = at;
                state_ = State::inQuotes;
                return;
            }
            state_ = State::unquoted;
            [[fallthrough]];
        case State::unquoted:
            if (c == U',') {
                sink_.cellEnds(false);
                state_ = State::cellStart;
            } else if (c == U'\r' || c == U'\n') {
                endRow(c, at, false);
            } else if (c == U'"') {
                syntaxFault_ = CsvStreamFault{
                    at, "a quote inside a cell that does not start with a quote (put the cell "
                        "in quotes and write the quote twice)"};
            } else {
                sink_.content(c, at);
            }
            return;
        case State::inQuotes:
            if (c == U'"') {
                state_ = State::quoteInQuotes;
                quoteAt_ = at;
            } else {
                sink_.content(c, at);
            }
            return;
        case State::quoteInQuotes:
            if (c == U'"') {
                sink_.content(c, quoteAt_);
                state_ = State::inQuotes;
            } else if (c == U',') {
                sink_.cellEnds(true);
                state_ = State::cellStart;
            } else if (c == U'\r' || c == U'\n') {
                endRow(c, at, true);
            } else {
                syntaxFault_ = CsvStreamFault{
                    at, "a closing quote must be followed by a comma or the end of the line (a "
                        "quote inside a quoted cell is written twice)"};
            }
            return;
        }
    }

    void endRow(char32_t lineBreak, TextPosition at, bool quoted) {
        sink_.cellEnds(quoted);
        sink_.rowEnds(at);
        state_ = State::rowStart;
        skipLf_ = lineBreak == U'\r';
    }

    TextEncoding encoding_;
    Sink& sink_;
    State state_ = State::rowStart;
    bool skipLf_ = false;
    bool sawText_ = false;
    bool headDone_ = false;
    std::string head_;    // the first bytes, until it is clear whether they are a byte order mark
    std::string pending_; // the first bytes of a character that the next piece completes
    std::size_t line_ = 1;
    std::size_t column_ = 1;
    bool afterCr_ = false;
    TextPosition quotedCellStart_;
    TextPosition quoteAt_;
    std::optional<CsvStreamFault> decodeFault_;
    std::optional<CsvStreamFault> syntaxFault_;
};

} // namespace velstrom::datatool
