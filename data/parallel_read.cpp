#include "data/parallel_read.h"

#include <algorithm>
#include <vector>

#include "platform/address_space.h"
#include "platform/read_parallelism.h"

namespace velstrom {

namespace {

// 32 records are exactly 13 pages of 4096 bytes: runs that start at a multiple of 32 records
// start on a page of their own, so no two threads fill the same page.
constexpr std::size_t kRecordsPerPageRun = 32;

// Writes a zero into every page of records[0 .. count), each part its own run of pages: the
// system gives a fresh page its memory at the first touch.
void touchPages(MaterialRecord* records, std::size_t count, int parts) {
    const std::size_t page = memoryPageSize();
    auto* bytes = reinterpret_cast<volatile unsigned char*>(records);
    const std::size_t size = count * kRecordSize;
    runParts(parts, [&](int k) {
        const std::size_t to = partStart(size, parts, k + 1, page);
        for (std::size_t at = partStart(size, parts, k, page); at < to; at += page) {
            bytes[at] = 0;
        }
    });
}

} // namespace

bool readRecordsInParts(const DataFile& data, std::int32_t first, std::size_t count,
                        MaterialRecord* records, int parts, FileError& error) {
    parts = static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)),
                                                     1, std::max<std::size_t>(count, 1)));
    if (parts == 1 || first < 1) {
        return readRecords(data, first, count, records, error);
    }
    if (!readsOfOneFileRunSideBySide()) {
        // The threads then share what they can: filling the fresh pages, the larger part of the
        // cost; the read into them runs on the calling thread.
        touchPages(records, count, parts);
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
