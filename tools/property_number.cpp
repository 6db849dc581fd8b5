/*
 * Turns typed text into a number or a range, or into nothing when it is neither. A text must first
 * pass a strict check of its form; only then does from_chars convert it. A range is split at its
 * dash, and both halves go through that same number check.
 */
#include "tools/property_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace velstrom::datatool {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The form that from_chars would read more leniently (it also takes "inf", "nan" and hex).
bool isPlainNumber(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++digits;
        }
    }
    // The count covers both sides of the point, so "5." and ".5" pass while "." and "+" do not.
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        std::size_t exponentDigits = 0;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    // Leftover characters refuse the text: "7,85" stops at the comma, with at 1 of 4.
    return at == text.size();
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::optional<double> propertyNumber(std::string_view text) {
    text = trimmed(text);
    if (!isPlainNumber(text)) {
        return std::nullopt;
    }
    // from_chars takes no leading plus. An empty text was refused above, so front() has a
    // character to read.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A well-formed text can still be out of range for a double, as "1e999" is.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<PropertyRange> propertyRange(std::string_view text) {
    text = trimmed(text);
    // The first dash found decides. In "40 - 60" the hyphen is at 3 and the halves trim to "40"
    // and "60". In "1e-3" it is at 2, and "1e" is no number, so there is no range.
    for (const std::string_view dash : {std::string_view("-"), std::string_view("\xE2\x80\x93")}) {
        // Not the first character: that would be a sign.
        const std::size_t at = text.find(dash, 1);
        if (at == std::string_view::npos) {
            continue;
        }
        const std::string_view left = trimmed(text.substr(0, at));
        const std::string_view right = trimmed(text.substr(at + dash.size()));
        // Emptiness is tested before front() is called. The sign tests refuse "-40-60" and
        // "40--60".
        if (left.empty() || right.empty() || left.front() == '-' || left.front() == '+' ||
            right.front() == '-' || right.front() == '+') {
            return std::nullopt;
        }
        const std::optional<double> low = propertyNumber(left);
        const std::optional<double> high = propertyNumber(right);
        if (low && high && *low < *high) {
            return PropertyRange{*low, *high};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace velstrom::datatool
