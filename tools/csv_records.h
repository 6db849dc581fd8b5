#pragma once
// Records as CSV text and back: the header of field names, then one row a record.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/material_record.h"
#include "tools/source_text.h"

namespace velstrom::datatool {

std::string csvForRecords(const std::vector<MaterialRecord>& records, TextEncoding encoding);

struct CsvFault {
    TextPosition position;
    std::string reason;
};

// The records of the CSV text, in row order; false when any cell or row is refused, with the
// first kMostFaultsReported faults in file order and the count of all of them. A malformed
// text is one fault: reading stops there.
bool recordsFromCsv(std::string_view bytes, TextEncoding encoding,
                    std::vector<MaterialRecord>& records, std::vector<CsvFault>& faults,
                    std::size_t& faultCount);

inline constexpr std::size_t kMostFaultsReported = 20;

} // namespace velstrom::datatool
