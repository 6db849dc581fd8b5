#include "platform/read_parallelism.h"

namespace velstrom {

bool readsOfOneFileRunSideBySide() {
    return true;
}

} // namespace velstrom
