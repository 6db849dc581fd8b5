#include "data/parallel_search.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace velstrom {

namespace {

// The threads take the range in steps from one shared counter rather than a run each: the
// processors of a shared machine run at uneven speeds, and equal runs would leave the Find
// waiting for the slowest. A step of 256 records takes some tens of microseconds; small ranges
// (the tests') are cut finer, so that every thread still gets steps of its own.
constexpr std::size_t kMostRecordsPerStep = 256;
constexpr std::size_t kStepsPerThread = 8;

void lowerTo(std::atomic<std::size_t>& value, std::size_t candidate) {
    std::size_t seen = value.load(std::memory_order_relaxed);
    while (candidate < seen &&
           !value.compare_exchange_weak(seen, candidate, std::memory_order_relaxed)) {
    }
}

} // namespace

std::size_t firstMatchingRecordInParts(const MaterialRecord* records, std::size_t first,
                                       std::size_t last, std::string_view upperKey, int parts,
                                       ScanKind kind) {
    if (upperKey.empty() || first >= last) {
        return last;
    }
    const std::size_t total = last - first;
    parts = static_cast<int>(
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)), 1, total));
    if (parts == 1) {
        return firstMatchingRecord(records, first, last, upperKey, kind);
    }
    const std::size_t step = std::clamp<std::size_t>(
        total / (static_cast<std::size_t>(parts) * kStepsPerThread), 1, kMostRecordsPerStep);
    std::atomic<std::size_t> nextStep{first};
    std::atomic<std::size_t> firstMatch{last};
    runParts(parts, [&](int) {
        for (;;) {
            const std::size_t from = nextStep.fetch_add(step, std::memory_order_relaxed);
            // Steps are taken in order, so every step before the first match found so far has
            // been taken already, and is scanned to its end or to a match of its own.
            if (from >= last || from >= firstMatch.load(std::memory_order_relaxed)) {
                return;
            }
            const std::size_t to = std::min(from + step, last);
            const std::size_t match = firstMatchingRecord(records, from, to, upperKey, kind);
            if (match != to) {
                lowerTo(firstMatch, match);
                return;
            }
        }
    });
    return firstMatch.load(std::memory_order_relaxed);
}

std::size_t firstMatchingRecordShared(const MaterialRecord* records, std::size_t first,
                                      std::size_t last, std::string_view upperKey, ScanKind kind) {
    const std::size_t bytes = first < last ? (last - first) * kRecordSize : 0;
    return firstMatchingRecordInParts(records, first, last, upperKey, partsFor(bytes, kSearchSplit),
                                      kind);
}

} // namespace velstrom
