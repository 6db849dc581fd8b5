#include "platform/temporary_save_name.h"

#include <algorithm>

namespace velstrom {

namespace {

constexpr std::string_view kSavingMark = ".saving-";

// At most 18 digits, so that the number always fits.
bool allDigits(std::string_view text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint64_t numberOf(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

} // namespace

std::string temporarySaveStem(std::string_view target, std::uint64_t writer) {
    return std::string(target) + std::string(kSavingMark) + std::to_string(writer) + "-";
}

TemporarySaveName parseTemporarySaveName(std::string_view name) {
    const std::size_t mark = name.rfind(kSavingMark);
    if (mark == std::string_view::npos || mark == 0) {
        return {};
    }
    const std::string_view rest = name.substr(mark + kSavingMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) ||
        !allDigits(rest.substr(dash + 1))) {
        return {};
    }
    return {name.substr(0, mark), numberOf(rest.substr(0, dash))};
}

} // namespace velstrom
