#include "data/material_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace velstrom {

namespace {

// A table that was never loaded has no block yet; it still has its one blank slot.
bool ensureSlots(MaterialTable& table) {
    const auto wanted = static_cast<std::size_t>(slotCount(table));
    return table.slots.size() >= wanted || table.slots.resize(wanted);
}

} // namespace

int slotCount(const MaterialTable& table) {
    return std::max(table.count, std::int32_t{1});
}

MaterialRecord readSlot(const MaterialTable& table, int index) {
    if (index < 1 || index > slotCount(table) ||
        static_cast<std::size_t>(index) > table.slots.size()) {
        return blankRecord();
    }
    return table.slots.data()[index - 1];
}

void storeSlot(MaterialTable& table, int index, const MaterialRecord& record) {
    if (index < 1 || index > slotCount(table) || !ensureSlots(table)) {
        return;
    }
    table.slots.data()[index - 1] = record;
}

bool appendSlot(MaterialTable& table) {
    if (table.count == std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    const auto slots = static_cast<std::size_t>(table.count) + 1;
    if (table.slots.size() < slots && !table.slots.resize(slots)) {
        return false;
    }
    table.count += 1;
    table.currentIndex = table.count;
    // The one slot of an empty table may have been stored into; the new record starts blank.
    table.slots.data()[table.count - 1] = blankRecord();
    return true;
}

void deleteCurrent(MaterialTable& table) {
    if (table.currentIndex < 1 || table.currentIndex > table.count ||
        static_cast<std::size_t>(table.count) > table.slots.size()) {
        return;
    }
    MaterialRecord* records = table.slots.data();
    const auto current = static_cast<std::size_t>(table.currentIndex);
    const auto last = static_cast<std::size_t>(table.count);
    std::memmove(static_cast<void*>(records + current - 1), records + current,
                 (last - current) * kRecordSize);
    records[last - 1] = blankRecord();
    table.count -= 1;
    table.currentIndex = std::min(table.currentIndex, table.count);
    // Shrinking never fails; the block keeps its memory for the next Add.
    table.slots.resize(static_cast<std::size_t>(slotCount(table)));
}

} // namespace velstrom
