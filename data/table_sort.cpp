#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "data/material_table.h"
#include "data/worker_threads.h"

namespace velstrom {

namespace {

using Key = std::array<unsigned char, kKeySize>;

// A sort entry: the record's position and the first bytes of its key, as big-endian words so
// that comparing words compares bytes. Most comparisons end within those bytes, in this small
// entry, instead of in a record somewhere in a table of gigabytes; only keys that share the
// whole prefix go on to the record itself.
constexpr std::size_t kPrefixWords = 3;
constexpr std::size_t kPrefixSize = kPrefixWords * sizeof(std::uint64_t);

struct Entry {
    std::array<std::uint64_t, kPrefixWords> prefix;
    std::int32_t position;
};

std::array<std::uint64_t, kPrefixWords> prefixOf(const unsigned char* key) {
    std::array<std::uint64_t, kPrefixWords> words{};
    for (std::size_t w = 0; w < kPrefixWords; ++w) {
        std::uint64_t word = 0;
        for (std::size_t b = 0; b < sizeof word; ++b) {
            word = (word << 8) | key[w * sizeof word + b];
        }
        words[w] = word;
    }
    return words;
}

const unsigned char* keyOf(const MaterialRecord* records, std::int32_t position) {
    return reinterpret_cast<const unsigned char*>(records + position);
}

// The sign of a byte-wise comparison of the two whole keys.
int compareKeys(const MaterialRecord* records, const Entry& a, const Entry& b,
                const unsigned char* bKey) {
    for (std::size_t w = 0; w < kPrefixWords; ++w) {
        if (a.prefix[w] != b.prefix[w]) {
            return a.prefix[w] < b.prefix[w] ? -1 : 1;
        }
    }
    return std::memcmp(keyOf(records, a.position) + kPrefixSize, bKey + kPrefixSize,
                       kKeySize - kPrefixSize);
}

struct Range {
    std::int32_t lo;
    std::int32_t hi;
    int depth; // passes of the quicksort that led to this range
};

// An order built against the quicksort (the middle record always the smallest of its range)
// makes every pass split off one record: n squared steps, half an hour for a million records
// at the close. Past this depth a range is finished by a sort that is n log n on any order,
// introsort's rule. The bound lies well beyond the depths that ordinary tables reach (random
// keys about 3 log2 n, sorted tables log2 n), so they keep the quicksort's steps and its
// order of equal keys; only in a table crafted against it may equal keys end in another order.
int depthBound(std::int32_t count) {
    int bits = 0;
    while ((std::int64_t{1} << bits) < count) {
        ++bits;
    }
    return 4 * bits + 16;
}

// std::sort (introsort) on the entries of the range: n log n on any order.
void finishWithStdSort(const MaterialRecord* records, std::vector<Entry>& entries, std::int32_t lo,
                       std::int32_t hi) {
    std::sort(entries.begin() + lo, entries.begin() + hi + 1,
              [records](const Entry& a, const Entry& b) {
                  return compareKeys(records, a, b, keyOf(records, b.position)) < 0;
              });
}

// The quicksort's passes over the range `first` and every range they split it into, from an
// explicit stack. The two ranges left after a pass never overlap, so sorting them in either
// order, or on two threads at once, gives the same result as the recursion without its depth.
// A range of fewer than `setAsideBelow` entries goes to `setAside` (when given) unsorted.
void sortRanges(const MaterialRecord* records, std::vector<Entry>& entries, Range first, int bound,
                std::vector<Range>* setAside, std::int32_t setAsideBelow) {
    std::vector<Range> ranges{first};
    auto at = [&](std::int32_t slot) -> Entry& { return entries[static_cast<std::size_t>(slot)]; };
    while (!ranges.empty()) {
        const Range range = ranges.back();
        ranges.pop_back();
        const auto [lo, hi, depth] = range;
        if (setAside && hi - lo + 1 < setAsideBelow) {
            setAside->push_back(range);
            continue;
        }
        if (depth > bound) {
            finishWithStdSort(records, entries, lo, hi);
            continue;
        }
        Key pivotKey;
        const Entry& middle = at(lo + (hi - lo) / 2);
        std::memcpy(pivotKey.data(), keyOf(records, middle.position), kKeySize);
        const Entry pivot = middle;
        std::int32_t i = lo;
        std::int32_t j = hi;
        while (i <= j) {
            while (i < hi && compareKeys(records, at(i), pivot, pivotKey.data()) < 0) {
                ++i;
            }
            while (j > lo && compareKeys(records, at(j), pivot, pivotKey.data()) > 0) {
                --j;
            }
            if (i < j) {
                std::swap(at(i), at(j));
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
            ranges.push_back({i, hi, depth + 1});
            ranges.push_back({lo, j, depth + 1});
        } else {
            if (left) {
                ranges.push_back({lo, j, depth + 1});
            }
            if (right) {
                ranges.push_back({i, hi, depth + 1});
            }
        }
    }
}

// Tables of at least kSharedSortFrom records share the sort among the worker threads: the first
// passes split the table on the calling thread until the ranges are smaller than
// kSharedRangeBelow entries, and the threads then take those ranges one at a time.
constexpr std::int32_t kSharedSortFrom = 32768;
constexpr std::int32_t kSharedRangeBelow = 8192;

} // namespace

// The table's quicksort, step for step, run on small entries instead of whole records: the same
// comparisons and swaps give the same order (equal keys included) while moving 32 bytes instead
// of 1664.
std::vector<std::int32_t> sortedOrder(const MaterialTable& table) {
    const std::int32_t count = table.count > 0 ? table.count : 0;
    const MaterialRecord* records = table.slots.data();
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    const int parts = count >= kSharedSortFrom ? std::max(workerThreads(), 1) : 1;
    // Reading every record's key is a walk through the whole table: the threads share it too.
    runParts(parts, [&](int k) {
        const auto to =
            static_cast<std::int32_t>(partStart(static_cast<std::size_t>(count), parts, k + 1));
        for (auto n =
                 static_cast<std::int32_t>(partStart(static_cast<std::size_t>(count), parts, k));
             n < to; ++n) {
            entries[static_cast<std::size_t>(n)] = {prefixOf(keyOf(records, n)), n};
        }
    });
    const int bound = depthBound(count);
    if (count >= 2) {
        std::vector<Range> setAside;
        sortRanges(records, entries, {0, count - 1, 0}, bound, parts > 1 ? &setAside : nullptr,
                   kSharedRangeBelow);
        std::atomic<std::size_t> next{0};
        runParts(parts, [&](int) {
            for (std::size_t r = next++; r < setAside.size(); r = next++) {
                sortRanges(records, entries, setAside[r], bound, nullptr, 0);
            }
        });
    }
    std::vector<std::int32_t> order(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        order[k] = entries[k].position;
    }
    return order;
}

} // namespace velstrom
