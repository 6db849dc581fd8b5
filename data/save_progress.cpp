#include "data/save_progress.h"

#include <algorithm>

#include "platform/write_progress.h"

namespace velstrom {

SaveOutcome saveTableTellingProgress(MaterialTable& table, SaveProgress& progress) {
    const std::int64_t records = table.modified ? std::max(table.count, 0) : 0;
    progress.recordsToWrite = records;
    progress.recordsWritten = 0;
    // The watch counts every file the save writes: what lies beyond one table's bytes belongs
    // to another attempt (a side file), which starts again from its first record.
    const auto tableBytes = static_cast<std::uint64_t>(records) * kRecordSize;
    WriteProgressWatch watch([&](std::uint64_t written) {
        const std::uint64_t inThisFile = tableBytes == 0 ? 0 : (written - 1) % tableBytes + 1;
        progress.recordsWritten =
            std::min(static_cast<std::int64_t>(inThisFile / kRecordSize), records);
    });
    SaveOutcome outcome = saveTable(table);
    if (outcome.written) {
        progress.recordsWritten = records;
    }
    return outcome;
}

} // namespace velstrom
