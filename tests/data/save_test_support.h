#pragma once
// Helpers of the save failure tests: tables loaded and changed, and the outcome of a save
// told as text (for the cases that run in a child process).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"

namespace velstrom::testing {

inline std::string recordsNamed(const std::vector<std::string>& names) {
    std::string bytes;
    for (const std::string& name : names) {
        bytes += recordBytes(makeRecord({name}));
    }
    return bytes;
}

// A table loaded from the folder's data file, with one record added ("Added").
inline void loadAndAdd(MaterialTable& table, LoadOutcome* loaded = nullptr) {
    const LoadOutcome outcome = loadTable(table);
    if (loaded) {
        *loaded = outcome;
    }
    ASSERT_TRUE(appendSlot(table));
    storeSlot(table, table.currentIndex, makeRecord({"Added"}));
    table.modified = true;
}

inline std::string describe(const SaveOutcome& outcome) {
    return std::string(outcome.written ? "written" : "not written") + "|" +
           (outcome.failed ? "failed" : "ok") + "|" + outcome.savedTo + "|" + outcome.message;
}

// The child's answer, split at '|' (no message holds one).
inline std::string field(const std::string& described, int n) {
    std::size_t start = 0;
    for (int k = 0; k < n && start != std::string::npos; ++k) {
        start = described.find('|', start);
        start = start == std::string::npos ? start : start + 1;
    }
    if (start == std::string::npos) {
        return {};
    }
    return described.substr(start, described.find('|', start) - start);
}

} // namespace velstrom::testing
