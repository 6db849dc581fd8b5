#pragma once
// A record order built against the table's quicksort: at every pass the record in the middle
// of the range is the smallest of the range, so each pass splits off one record and the whole
// sort takes n squared steps. Built by playing the quicksort forward: at pass k the record in
// the middle slot of k..n-1 is given the k-th smallest key, and is swapped to slot k as the
// pass will do.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "data/material_record.h"
#include "tests/data/data_test_support.h"

namespace velstrom::testing {

// rank[p]: the place in sorted order of the record that starts in slot p.
inline std::vector<int> craftedRanks(int count) {
    std::vector<int> inSlot(static_cast<std::size_t>(count));
    std::vector<int> rank(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
        inSlot[static_cast<std::size_t>(p)] = p;
    }
    for (int k = 0; k < count; ++k) {
        const int middle = k + (count - 1 - k) / 2;
        rank[static_cast<std::size_t>(inSlot[static_cast<std::size_t>(middle)])] = k;
        std::swap(inSlot[static_cast<std::size_t>(k)], inSlot[static_cast<std::size_t>(middle)]);
    }
    return rank;
}

// The records of that order. All names begin alike for longer than the sort's cached prefix of
// the key, so that every comparison reads the records themselves, as in a table of long,
// similar names.
inline std::vector<MaterialRecord> craftedOrder(int count) {
    std::vector<MaterialRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int rank : craftedRanks(count)) {
        char number[16];
        std::snprintf(number, sizeof number, "%09d", rank);
        records.push_back(
            makeRecord({"Stainless steel, austenitic, grade " + std::string(number)}));
    }
    return records;
}

} // namespace velstrom::testing
