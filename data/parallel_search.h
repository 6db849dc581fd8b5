#pragma once
// The search of a large table shared among worker threads, which take it in steps of whole
// records from one counter. The answer is the one the one-thread scan gives: the first matching
// record of the range, whichever thread finds it first.

#include <cstddef>
#include <string_view>

#include "data/material_record.h"
#include "data/record_search.h"
#include "data/worker_threads.h"

namespace velstrom {

// A scan of 4 MB (2,500 records, 0.2 ms) is where threads begin to pay (measured on 15 cores,
// 2026-12-23). 16.6 MB (10 k records) take 0.34 ms on two threads against 0.76 ms on one
// (docs/benchmarks.md, 2026-12-25).
inline constexpr SplitRule kSearchSplit = {4u << 20, 3u << 19};

// As firstMatchingRecord, on `parts` threads (at most one per record) that take the range in
// steps; a thread stops once no step it could still take comes before a match found. The
// program calls it through firstMatchingRecordShared; tests call it with numbers of parts of
// their own.
std::size_t firstMatchingRecordInParts(const MaterialRecord* records, std::size_t first,
                                       std::size_t last, std::string_view upperKey, int parts,
                                       ScanKind kind = ScanKind::best);

// As firstMatchingRecord, on as many worker threads as the range is large enough for.
std::size_t firstMatchingRecordShared(const MaterialRecord* records, std::size_t first,
                                      std::size_t last, std::string_view upperKey,
                                      ScanKind kind = ScanKind::best);

} // namespace velstrom
