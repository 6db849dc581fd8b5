#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/material_table.h"

namespace velstrom::testing {

// Orders slots 1..count by their 128-byte key, in sortedOrder's order, moving each record once
// into its final place along the permutation's cycles. The save never moves the records (it
// writes them in sortedOrder); tests, trials and benchmarks do, to compare the records put in
// order with the file.
inline void sortTable(MaterialTable& table) {
    if (table.count < 2) {
        return;
    }
    std::vector<std::int32_t> order = sortedOrder(table);
    MaterialRecord* records = table.slots.data();
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] < 0 || static_cast<std::size_t>(order[start]) == start) {
            continue;
        }
        const MaterialRecord held = records[start];
        std::size_t to = start;
        for (;;) {
            const auto from = static_cast<std::size_t>(order[to]);
            order[to] = -1;
            if (from == start) {
                records[to] = held;
                break;
            }
            records[to] = records[from];
            to = from;
        }
    }
}

} // namespace velstrom::testing
