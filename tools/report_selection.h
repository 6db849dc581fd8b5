#pragma once
// Which materials of a data file the report page holds. A page holds at most
// kReportMaterialLimit; of a larger file (or of more materials that match the filter given to
// the tool) it holds every n-th, so that the page shows the whole file's spread and not only
// its first names in sorted order, and says so.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/material_record.h"

namespace velstrom::datatool {

// A blank slot is no material; the program shows it as an empty form.
bool isBlankRecord(const MaterialRecord& record);

// The filter given to the tool: a text in the material's name or composition, the letters a to
// z matched in either case (as the program's Find does). text: Windows-1252.
class MaterialFilter {
  public:
    MaterialFilter() = default;
    explicit MaterialFilter(std::string text);
    bool given() const { return !text_.empty(); }
    bool matches(const MaterialRecord& record) const;

  private:
    std::string text_; // upper-cased
};

struct MaterialSelection {
    std::size_t materials = 0; // of the data file
    std::size_t matching = 0;  // of them, those the filter lets through (all without one)
    std::size_t step = 1;      // the page holds matching ones number 0, step, 2 * step, ...
    std::size_t held() const { return step == 0 ? 0 : (matching + step - 1) / step; }
};

// Every step-th, where more match than a page holds.
MaterialSelection selectionFor(std::size_t materials, std::size_t matching, std::size_t most);

// The sentence for the page that says which materials it holds; empty when it holds all of the
// data file's. filterShown: the filter as the user gave it (UTF-8), empty when none.
std::string selectionSentence(const MaterialSelection& selection, std::string_view filterShown,
                              std::size_t most);

// "1,000,000"
std::string withThousands(std::size_t number);
// "2nd", "3rd", "10th", "21st", "111th"
std::string ordinal(std::size_t number);

} // namespace velstrom::datatool
