#pragma once
// The table's quicksort as written down, on whole records, recursion and all: what the program's
// index sort must reproduce exactly, the order of equal keys included.

#include <cstring>
#include <utility>
#include <vector>

#include "data/material_record.h"

namespace velstrom::testing {

inline void referenceSort(std::vector<MaterialRecord>& slots, int lo, int hi,
                          long long* comparisons = nullptr) {
    auto less = [comparisons](const MaterialRecord& a, const MaterialRecord& b) {
        if (comparisons) {
            ++*comparisons;
        }
        return std::memcmp(&a, &b, kKeySize) < 0;
    };
    const MaterialRecord pivot = slots[static_cast<std::size_t>(lo + (hi - lo) / 2)];
    int i = lo;
    int j = hi;
    while (i <= j) {
        while (less(slots[static_cast<std::size_t>(i)], pivot) && i < hi) {
            ++i;
        }
        while (less(pivot, slots[static_cast<std::size_t>(j)]) && j > lo) {
            --j;
        }
        if (i < j) {
            std::swap(slots[static_cast<std::size_t>(i)], slots[static_cast<std::size_t>(j)]);
        }
        if (i <= j) {
            ++i;
            --j;
        }
    }
    if (lo < j) {
        referenceSort(slots, lo, j, comparisons);
    }
    if (i < hi) {
        referenceSort(slots, i, hi, comparisons);
    }
}

inline std::vector<MaterialRecord> referenceSorted(std::vector<MaterialRecord> slots) {
    if (slots.size() >= 2) {
        referenceSort(slots, 0, static_cast<int>(slots.size()) - 1);
    }
    return slots;
}

// The comparisons that the steps as written make on these records.
inline long long referenceComparisons(std::vector<MaterialRecord> slots) {
    long long comparisons = 0;
    if (slots.size() >= 2) {
        referenceSort(slots, 0, static_cast<int>(slots.size()) - 1, &comparisons);
    }
    return comparisons;
}

} // namespace velstrom::testing
