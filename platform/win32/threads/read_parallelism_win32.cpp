#include "platform/read_parallelism.h"

namespace velstrom {

// Measured under Wine, 1 M records (1.66 GB) into fresh pages: 1.27 s on one thread, 1.64 s on
// twelve.
bool readsOfOneFileRunSideBySide() {
    return false;
}

} // namespace velstrom
