#pragma once
// The material table: every record of the data file, in memory for the whole run, in slots
// numbered from 1. There are always max(count, 1) slots; reading a slot outside them gives a
// blank record and storing there does nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "data/material_record.h"
#include "data/record_block.h"

namespace velstrom {

// Read at start; written at exit. Both name one file, found ignoring letter case.
inline constexpr const char* kDataFileReadName = "VELSTROM.DAT";
inline constexpr const char* kDataFileWriteName = "Velstrom.dat";

struct MaterialTable {
    RecordBlock slots; // slot i is slots.data()[i - 1]
    std::int32_t count = 0;
    std::int32_t currentIndex = 0; // 0 exactly when count is 0
    bool modified = false;
    // Where saveTable writes. Empty means the data file found at load; set elsewhere when the
    // data file could not be read, so that its unread records are never overwritten.
    std::string saveTarget;
};

int slotCount(const MaterialTable& table);
MaterialRecord readSlot(const MaterialTable& table, int index);
void storeSlot(MaterialTable& table, int index, const MaterialRecord& record);

struct LoadOutcome {
    bool readWhole = true; // false: the data file exists but could not be opened or read
    std::string message;   // for the user when readWhole is false
};

// Fills the table from the data file in the working directory.
LoadOutcome loadTable(MaterialTable& table);

// count + 1, a blank slot at the end, currentIndex on it. False (table unchanged) when memory
// runs out.
bool appendSlot(MaterialTable& table);
// Removes the record at currentIndex; the caller ensures 1 <= currentIndex <= count.
void deleteCurrent(MaterialTable& table);

// The order of slots 1..count (0-based positions) that the table's quicksort gives.
std::vector<std::int32_t> sortedOrder(const MaterialTable& table);
// Orders slots 1..count by their 128-byte key, as a memory comparison does.
void sortTable(MaterialTable& table);

struct SaveOutcome {
    bool written = false; // false when unchanged (nothing to do) or when the save failed
    bool failed = false;
    std::string message; // for the user when failed
};

// When modified: sorts the table and writes it back, atomically; the old file stays whole on
// any failure.
SaveOutcome saveTable(MaterialTable& table);

} // namespace velstrom
