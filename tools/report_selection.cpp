#include "tools/report_selection.h"

#include <cstring>

namespace velstrom::datatool {
namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool holdsIgnoringCase(std::string_view field, const std::string& upperText) {
    const std::string_view shown = trimField(field.substr(0, field.find('\0')));
    if (upperText.size() > shown.size()) {
        return false;
    }
    for (std::size_t at = 0; at + upperText.size() <= shown.size(); ++at) {
        std::size_t i = 0;
        while (i < upperText.size() && upper(shown[at + i]) == upperText[i]) {
            ++i;
        }
        if (i == upperText.size()) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isBlankRecord(const MaterialRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    return bytes[0] == '\0' && std::memcmp(bytes, bytes + 1, kRecordSize - 1) == 0;
}

MaterialFilter::MaterialFilter(std::string text) : text_(std::move(text)) {
    for (char& c : text_) {
        c = upper(c);
    }
}

bool MaterialFilter::matches(const MaterialRecord& record) const {
    return text_.empty() || holdsIgnoringCase(fieldBytes(record, 0), text_) ||
           holdsIgnoringCase(fieldBytes(record, 1), text_);
}

MaterialSelection selectionFor(std::size_t materials, std::size_t matching, std::size_t most) {
    MaterialSelection selection{materials, matching, 1};
    if (matching > most && most > 0) {
        selection.step = (matching + most - 1) / most;
    }
    return selection;
}

std::string withThousands(std::size_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

std::string ordinal(std::size_t number) {
    const std::size_t lastTwo = number % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        suffix = number % 10 == 1 ? "st" : number % 10 == 2 ? "nd" : number % 10 == 3 ? "rd" : "th";
    }
    return withThousands(number) + suffix;
}

std::string selectionSentence(const MaterialSelection& selection, std::string_view filterShown,
                              std::size_t most) {
    const std::size_t held = selection.held();
    if (held == selection.materials) {
        return {};
    }
    const std::string leftOut = withThousands(selection.materials - held);
    std::string sentence = "The data file holds " + withThousands(selection.materials) +
                           (selection.materials == 1 ? " material" : " materials");
    const std::string filter = "the filter \"" + std::string(filterShown) + "\"";
    if (selection.step == 1) {
        // Only a filter leaves materials out without a step.
        return sentence + "; this page holds the " + withThousands(held) +
               (held == 1 ? " that matches " : " that match ") + filter +
               " given to velstrom-data and leaves out " + leftOut + ".";
    }
    if (!filterShown.empty()) {
        sentence += ", of which " + withThousands(selection.matching) + " match " + filter +
                    " given to velstrom-data";
    }
    return sentence + ", more than a page holds (" + withThousands(most) +
           "): this page holds every " + ordinal(selection.step) + " of " +
           (filterShown.empty() ? "them" : "those") + " in the file's order, " +
           withThousands(held) + " in all, and leaves out " + leftOut + ".";
}

} // namespace velstrom::datatool
