/*
 * Searches the slots after the current one, then wraps round to the first, in two half-open
 * ranges; a search that finds nothing returns its range's end.
 */
#include "data/record_search.h"

#include <algorithm>

#include "data/parallel_search.h"

namespace velstrom {

int findNextMatch(const MaterialTable& table, std::string_view upperKey, int current) {
    const auto count = static_cast<std::size_t>(std::max(table.count, 0));
    if (count == 0 || upperKey.empty()) {
        return 0;
    }
    // With count 5 and current 2, slots 3 to 5 are searched, then 1 and 2.
    const auto start = static_cast<std::size_t>(std::clamp(current, 0, table.count));
    const MaterialRecord* records = table.slots.data();
    // Slots c + 1 .. n are positions c .. n - 1; then 1 .. c, the current record last.
    std::size_t found = firstMatchingRecordShared(records, start, count, upperKey);
    if (found != count) {
        return static_cast<int>(found + 1);
    }
    found = firstMatchingRecordShared(records, 0, start, upperKey);
    return found != start ? static_cast<int>(found + 1) : 0;
}

} // namespace velstrom
