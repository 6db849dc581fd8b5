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
#include "tests/support/quicksort_worst_order.h"

namespace velstrom::testing {

// The records of that order. All names begin alike for longer than the sort's cached prefix of
// the key, so that every comparison reads the records themselves, as in a table of long,
// similar names.
inline std::vector<MaterialRecord> craftedOrder(int count) {
    std::vector<MaterialRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int rank : quicksortWorstRanks(count)) {
        char number[16];
        std::snprintf(number, sizeof number, "%09d", rank);
        records.push_back(
            makeRecord({"Stainless steel, austenitic, grade " + std::string(number)}));
    }
    return records;
}

} // namespace velstrom::testing
