#include "data/parallel_search.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace velstrom {

namespace {

// Each thread scans its run in steps of this many records and looks, between steps, whether an
// earlier run has found a match already; a step takes some tens of microseconds.
constexpr std::size_t kRecordsPerStep = 256;

void lowerTo(std::atomic<int>& value, int candidate) {
    int seen = value.load(std::memory_order_relaxed);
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
    std::vector<std::size_t> found(static_cast<std::size_t>(parts), last);
    std::atomic<int> firstPartWithMatch{parts};
    runParts(parts, [&](int k) {
        const std::size_t end = first + partStart(total, parts, k + 1);
        for (std::size_t from = first + partStart(total, parts, k); from < end;
             from += kRecordsPerStep) {
            if (firstPartWithMatch.load(std::memory_order_relaxed) < k) {
                return;
            }
            const std::size_t to = std::min(from + kRecordsPerStep, end);
            const std::size_t match = firstMatchingRecord(records, from, to, upperKey, kind);
            if (match != to) {
                found[static_cast<std::size_t>(k)] = match;
                lowerTo(firstPartWithMatch, k);
                return;
            }
        }
    });
    // Every run before the first one with a match was scanned to its end.
    for (std::size_t match : found) {
        if (match != last) {
            return match;
        }
    }
    return last;
}

std::size_t firstMatchingRecordShared(const MaterialRecord* records, std::size_t first,
                                      std::size_t last, std::string_view upperKey, ScanKind kind) {
    const std::size_t bytes = first < last ? (last - first) * kRecordSize : 0;
    return firstMatchingRecordInParts(records, first, last, upperKey, partsFor(bytes, kSearchSplit),
                                      kind);
}

} // namespace velstrom
