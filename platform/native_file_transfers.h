#pragma once
// One transfer of each platform beneath readAt, writeAt and cutAt (platform/file_transfers.cpp),
// at an offset of the caller's own: never a file position shared by the callers. A call the
// system interrupts (a signal) is made again within.

#include <cstddef>
#include <cstdint>

#include "platform/file_access.h"

namespace velstrom {

// The bytes read, 0 at the end of the file, -1 on failure with the error set.
std::int64_t readOnce(const OpenFile& file, std::int64_t offset, void* buffer, std::size_t size,
                      FileError& error);
// The bytes written, -1 on failure with the error set.
std::int64_t writeOnce(const OpenFile& file, std::int64_t offset, const void* data,
                       std::size_t size, FileError& error);
bool cutOnce(const OpenFile& file, std::int64_t length, FileError& error);

} // namespace velstrom
