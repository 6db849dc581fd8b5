#pragma once
// Whether the threads that share the load of a large file can read it side by side.

namespace velstrom {

// Whether reads of one open file from several threads at once (readAt, each at its own offset)
// run side by side. POSIX pread: they do. Windows, on a handle opened without
// FILE_FLAG_OVERLAPPED as openUnshared opens it: one after the other (Wine as Windows), so
// threads that read would only wait for one another.
bool readsOfOneFileRunSideBySide();

} // namespace velstrom
