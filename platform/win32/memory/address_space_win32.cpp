#include "platform/address_space.h"

#include <cstdint>
#include <cstring>

#include <windows.h>

namespace velstrom {

// Committed pages arrive zero-filled and cost memory only when touched. A block is reserved
// with room to spare and grows by committing more of its own reservation: in a 32-bit address
// space there is seldom room for a second copy of a big table, so moving it on Add would fail.

namespace {

void* reserveAndCommit(std::size_t bytes) {
    const std::size_t spares[] = {bytes / 2, bytes / 8, 0};
    for (const std::size_t spare : spares) {
        if (spare > SIZE_MAX - bytes) {
            continue;
        }
        void* base = VirtualAlloc(nullptr, bytes + spare, MEM_RESERVE, PAGE_NOACCESS);
        if (!base) {
            continue;
        }
        if (VirtualAlloc(base, bytes, MEM_COMMIT, PAGE_READWRITE)) {
            return base;
        }
        // Out of memory rather than out of address space: less room to spare will not help.
        VirtualFree(base, 0, MEM_RELEASE);
        return nullptr;
    }
    return nullptr;
}

} // namespace

std::size_t memoryPageSize() {
    static const std::size_t size = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return size;
}

void* mapZeroedPages(std::size_t bytes) {
    return reserveAndCommit(bytes);
}

void* growZeroedPages(void* pages, std::size_t oldBytes, std::size_t newBytes) {
    char* end = static_cast<char*>(pages) + oldBytes;
    MEMORY_BASIC_INFORMATION after;
    if (VirtualQuery(end, &after, sizeof after) == sizeof after && after.State == MEM_RESERVE &&
        after.AllocationBase == pages && after.RegionSize >= newBytes - oldBytes) {
        return VirtualAlloc(end, newBytes - oldBytes, MEM_COMMIT, PAGE_READWRITE) ? pages : nullptr;
    }
    void* grown = reserveAndCommit(newBytes);
    if (grown) {
        std::memcpy(grown, pages, oldBytes);
        VirtualFree(pages, 0, MEM_RELEASE);
    }
    return grown;
}

void unmapZeroedPages(void* pages, std::size_t /*bytes*/) {
    VirtualFree(pages, 0, MEM_RELEASE);
}

} // namespace velstrom
