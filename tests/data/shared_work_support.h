#pragma once
// Helpers of the tests of the work shared among threads: a limit on the threads for the length of
// a scope, records that show any misplaced byte, and a read of them in parts.

#include <cstring>
#include <string>
#include <vector>

#include "data/parallel_read.h"
#include "data/worker_threads.h"
#include "tests/support/record_bytes.h"

namespace velstrom::testing {

// At most `most` worker threads until the end of the scope, however the test leaves it.
struct ThreadLimit {
    explicit ThreadLimit(int most) { limitWorkerThreads(most); }
    ~ThreadLimit() { limitWorkerThreads(0); }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;
};

// `count` records that differ from one another in every byte, so that a record read into the
// wrong place, twice, or in two halves from two places shows.
inline std::string numberedRecords(std::size_t count) {
    std::string bytes(count * kRecordSize, ' ');
    for (std::size_t n = 0; n < count; ++n) {
        char* record = bytes.data() + n * kRecordSize;
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            record[i] = static_cast<char>('!' + (n * 7 + i) % 90);
        }
        const std::string name = "Record " + std::to_string(n + 1);
        std::memcpy(record, name.data(), name.size());
    }
    return bytes;
}

inline std::string readInParts(const DataFile& data, std::int32_t first, std::size_t count,
                               int parts, FileError& error) {
    std::vector<MaterialRecord> records(count);
    std::memset(static_cast<void*>(records.data()), 'U', count * kRecordSize);
    if (!readRecordsInParts(data, first, count, records.data(), parts, error)) {
        return {};
    }
    return dataFileBytes(records);
}

} // namespace velstrom::testing
