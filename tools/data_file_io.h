#pragma once
// Reading a whole data file and writing one, for the tool. Writing always goes through the
// same atomic replace as the program's save: a failure leaves the old file whole.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/material_record.h"
#include "platform/file_access.h"

namespace velstrom::datatool {

struct DataFileContents {
    std::vector<MaterialRecord> records;
    std::int64_t trailingBytes = 0; // of a partial record at the end, which is not read
};

// Never creates the file: a missing one is an error.
bool readDataFile(const std::string& path, DataFileContents& contents, std::string& reason);

bool pathExists(const std::string& path);

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason,
                    LinkHandling links = LinkHandling::replaceTarget);

} // namespace velstrom::datatool
