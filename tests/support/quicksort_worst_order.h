#pragma once
// A record order built against the table's quicksort: at every pass the record in the middle
// of the range is the smallest of the range, so each pass splits off one record and the whole
// sort takes n squared steps. Built by playing the quicksort forward: at pass k the record in
// the middle slot of k..n-1 is given the k-th smallest key, and is swapped to slot k as the
// pass will do.
// Shared by the data tests and the benchmark.

#include <cstddef>
#include <utility>
#include <vector>

namespace velstrom::testing {

// rank[p]: the place in sorted order of the record that starts in slot p.
inline std::vector<int> quicksortWorstRanks(int count) {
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

} // namespace velstrom::testing
