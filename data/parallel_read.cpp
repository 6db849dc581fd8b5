#include "data/parallel_read.h"

#include <algorithm>
#include <vector>

namespace velstrom {

namespace {

// 32 records are exactly 13 pages of 4096 bytes: runs that start at a multiple of 32 records
// start on a page of their own, so no two threads fill the same page.
constexpr std::size_t kRecordsPerPageRun = 32;

} // namespace

bool readRecordsInParts(const DataFile& data, std::int32_t first, std::size_t count,
                        MaterialRecord* records, int parts, FileError& error) {
    parts = static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)),
                                                     1, std::max<std::size_t>(count, 1)));
    if (parts == 1 || first < 1) {
        return readRecords(data, first, count, records, error);
    }
    std::vector<FileError> errors(static_cast<std::size_t>(parts));
    runParts(parts, [&](int k) {
        const std::size_t from = partStart(count, parts, k, kRecordsPerPageRun);
        const std::size_t to = partStart(count, parts, k + 1, kRecordsPerPageRun);
        readRecords(data, first + static_cast<std::int32_t>(from), to - from, records + from,
                    errors[static_cast<std::size_t>(k)]);
    });
    for (const FileError& failed : errors) {
        if (failed) {
            error = failed;
            return false;
        }
    }
    return true;
}

bool readRecordsShared(const DataFile& data, std::int32_t first, std::size_t count,
                       MaterialRecord* records, FileError& error) {
    return readRecordsInParts(data, first, count, records,
                              partsFor(count * kRecordSize, kReadSplit), error);
}

} // namespace velstrom
