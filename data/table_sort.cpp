#include <array>
#include <cstring>
#include <utility>

#include "data/material_table.h"

namespace velstrom {

namespace {

using Key = std::array<unsigned char, kKeySize>;

const unsigned char* keyOf(const MaterialRecord* records, std::int32_t position) {
    return reinterpret_cast<const unsigned char*>(records + position);
}

bool keyLess(const unsigned char* a, const unsigned char* b) {
    return std::memcmp(a, b, kKeySize) < 0;
}

} // namespace

// The table's quicksort, step for step, run on positions instead of whole records: the same
// comparisons and swaps give the same order (equal keys included) while moving 4 bytes instead
// of 1664. The two ranges left after a pass never overlap, so sorting them from an explicit
// stack, in either order, gives the same result as the recursion without its depth.
std::vector<std::int32_t> sortedOrder(const MaterialTable& table) {
    const std::int32_t count = table.count;
    std::vector<std::int32_t> order(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t k = 0; k < count; ++k) {
        order[static_cast<std::size_t>(k)] = k;
    }
    if (count < 2) {
        return order;
    }
    const MaterialRecord* records = table.slots.data();
    auto slotKey = [&](std::int32_t slot) {
        return keyOf(records, order[static_cast<std::size_t>(slot)]);
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges{{0, count - 1}};
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        Key pivot;
        std::memcpy(pivot.data(), slotKey(lo + (hi - lo) / 2), kKeySize);
        std::int32_t i = lo;
        std::int32_t j = hi;
        while (i <= j) {
            while (keyLess(slotKey(i), pivot.data()) && i < hi) {
                ++i;
            }
            while (keyLess(pivot.data(), slotKey(j)) && j > lo) {
                --j;
            }
            if (i < j) {
                std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
            }
            if (i <= j) {
                ++i;
                --j;
            }
        }
        // The larger range waits on the stack, so the stack stays logarithmic.
        const bool left = lo < j;
        const bool right = i < hi;
        if (left && right && (j - lo) < (hi - i)) {
            ranges.emplace_back(i, hi);
            ranges.emplace_back(lo, j);
        } else {
            if (left) {
                ranges.emplace_back(lo, j);
            }
            if (right) {
                ranges.emplace_back(i, hi);
            }
        }
    }
    return order;
}

// Each record is moved once, into its final place, following the permutation's cycles.
void sortTable(MaterialTable& table) {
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

} // namespace velstrom
