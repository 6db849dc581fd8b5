#pragma once
// Records as the bytes a data file holds, for writing fixtures and comparing files with them.

#include <string>
#include <vector>

#include "data/material_record.h"

namespace velstrom::testing {

inline std::string recordBytes(const MaterialRecord& record) {
    return {reinterpret_cast<const char*>(&record), kRecordSize};
}

// A data file holding these records, back to back.
inline std::string dataFileBytes(const std::vector<MaterialRecord>& records) {
    std::string bytes;
    for (const MaterialRecord& record : records) {
        bytes += recordBytes(record);
    }
    return bytes;
}

} // namespace velstrom::testing
