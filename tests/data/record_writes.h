#pragma once

#include <cstdint>

#include "data/data_file.h"
#include "platform/file_access.h"

namespace velstrom::testing {

// Record writes in place, one at a time, for the tests of the file's format only: the program
// never writes this way (a save writes a whole new file through the file layer's replace, so
// that a crash never leaves a torn one).
inline bool writeRecord(const DataFile& data, std::int32_t n, const MaterialRecord& record,
                        FileError& error) {
    if (n < 1) {
        error.reason = "there is no record 0";
        return false;
    }
    return writeAt(data.file, static_cast<std::int64_t>(n - 1) * kRecordSize, &record, kRecordSize,
                   error);
}

// Cuts the file after record `count`, so that nothing lies behind the last record written.
inline bool cutAfterRecord(const DataFile& data, std::int32_t count, FileError& error) {
    return cutAt(data.file, static_cast<std::int64_t>(count) * kRecordSize, error);
}

} // namespace velstrom::testing
