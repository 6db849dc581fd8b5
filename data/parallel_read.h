#pragma once
// The load of a large data file shared among worker threads, each reading its own run of whole
// records at its own offset into its own part of the table. The fresh memory the records land in
// is what costs (the system fills each page on first touch), and that work spreads over cores.

#include <cstddef>
#include <cstdint>

#include "data/data_file.h"
#include "data/worker_threads.h"

namespace velstrom {

// Below 4 MB (2,500 records) one read is as fast (measured on 15 cores, 2026-12-23). 1 M
// records into fresh pages: 0.13 s on 12 threads against 1.02 s on one (13 cores, bench/
// load_timing, 2026-12-25); on two cores 0.87 s against 1.13 s (docs/benchmarks.md).
inline constexpr SplitRule kReadSplit = {4u << 20, 1u << 20};

// As readRecords, split into `parts` runs of records, each read by a thread of its own. The
// error given back is the one of the earliest run that failed. The program calls it through
// readRecordsShared; tests call it with numbers of parts of their own.
bool readRecordsInParts(const DataFile& data, std::int32_t first, std::size_t count,
                        MaterialRecord* records, int parts, FileError& error);

// As readRecords, on as many worker threads as the file is large enough for.
bool readRecordsShared(const DataFile& data, std::int32_t first, std::size_t count,
                       MaterialRecord* records, FileError& error);

} // namespace velstrom
