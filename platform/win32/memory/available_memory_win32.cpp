#include "platform/available_memory.h"

#include <algorithm>
#include <cstdint>

#include <windows.h>

namespace velstrom {

std::uint64_t availableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return UINT64_MAX;
    }
    // A 32-bit process runs out of address space long before the machine runs out of memory.
    return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

} // namespace velstrom
