#pragma once
// The save of the table watched from another thread while it runs: how many records of the
// table are on their way to the disk.

#include <atomic>
#include <cstdint>

#include "data/material_table.h"

namespace velstrom {

struct SaveProgress {
    std::atomic<std::int64_t> recordsToWrite{0};
    // Whole records written so far, at most recordsToWrite; a save that turns to a side file
    // after a failure starts again from 0.
    std::atomic<std::int64_t> recordsWritten{0};
};

// saveTable on the calling thread, telling progress how far the writing has come.
SaveOutcome saveTableTellingProgress(MaterialTable& table, SaveProgress& progress);

} // namespace velstrom
