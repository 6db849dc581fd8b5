#pragma once
// The load of a large data file shared among worker threads, each reading its own run of whole
// records at its own offset into its own part of the table. The fresh memory the records land in
// is what costs (the system fills each page on first touch), and that work spreads over cores.

#include <cstddef>
#include <cstdint>

#include "data/data_file.h"
#include "data/worker_threads.h"

namespace velstrom {

// Measured on 15 cores: below 4 MB (2,500 records) one read is as fast; 5,000 records load in
// 1.9 ms on 8 threads against 2.7 ms on one, a million in 0.2 s against 0.63 s.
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
