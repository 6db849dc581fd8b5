#pragma once
// Helpers of the data tests: records made from texts, tables read back from disk.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/material_record.h"
#include "data/material_table.h"
#include "platform/file_access.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_folder.h"

namespace velstrom::testing {

// A record whose first fields hold these texts (padded); the rest spaces.
inline MaterialRecord makeRecord(std::initializer_list<std::string_view> texts) {
    MaterialRecord record{};
    int field = 0;
    for (std::string_view text : texts) {
        setField(record, field++, text);
    }
    for (; field < kFieldCount; ++field) {
        setField(record, field, "");
    }
    return record;
}

// A table holding these records in this order.
inline MaterialTable tableOf(const std::vector<MaterialRecord>& records) {
    MaterialTable table;
    for (const MaterialRecord& record : records) {
        EXPECT_TRUE(appendSlot(table));
        storeSlot(table, table.currentIndex, record);
    }
    return table;
}

inline std::vector<MaterialRecord> slotsOf(const MaterialTable& table) {
    std::vector<MaterialRecord> records;
    for (int i = 1; i <= table.count; ++i) {
        records.push_back(readSlot(table, i));
    }
    return records;
}

inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Names present in a fresh folder, the name asked for, and the name dataFileName finds.
struct NameCase {
    std::vector<std::string> present;
    std::string asked;
    std::string found;
};

inline void expectNamesFound(std::span<const NameCase> cases) {
    for (const NameCase& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.present) {
            writeFileBytes(folder / name, "");
        }
        EXPECT_EQ(dataFileName(c.asked), c.found) << c.asked;
    }
}

// The name a save's temporary file for target gets when the process `process` of this machine,
// boot and id space writes it: as it would be left by a save of that process killed mid-way.
inline std::string temporaryName(std::string_view target, std::uint64_t process, int n,
                                 SaveWriter writer = thisSaveWriter()) {
    writer.process = process;
    return temporarySaveStem(target, writer) + std::to_string(n);
}
inline std::string temporaryName(std::string_view target, const std::string& process, int n,
                                 SaveWriter writer = thisSaveWriter()) {
    return temporaryName(target, std::stoull(process), n, std::move(writer));
}

} // namespace velstrom::testing
