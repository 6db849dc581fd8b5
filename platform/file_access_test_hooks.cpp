/*
 * Keeps one set of hooks that all callers share.
 */
#include "platform/file_access.h"

namespace velstrom {

FileAccessTestHooks& fileAccessTestHooks() {
    // Built once, with both hooks unset, even when threads race here.
    static FileAccessTestHooks hooks;
    return hooks;
}

} // namespace velstrom
