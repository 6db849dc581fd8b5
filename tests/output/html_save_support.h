#pragma once
// Helpers of the HTML save tests: the record saved, two clock readings, a folder's entries.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "output/html_save.h"
#include "tests/support/record_fixture.h"

namespace velstrom::testing {

inline const ClockTexts kMorning{"09:15:00", "03-07-2026"};
inline const ClockTexts kEvening{"21:40:30", "03-08-2026"};

inline MaterialRecord mildSteel() {
    return testing::recordFixture("html_mild_steel.rec");
}

inline MaterialRecord mildSteelNamed(std::string_view name) {
    MaterialRecord record = mildSteel();
    setField(record, 0, name);
    return record;
}

// The names of everything in the folder, so that a stray temporary file shows up too.
inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace velstrom::testing
