#include "platform/address_space.h"

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace velstrom {

// Anonymous mappings arrive as zero pages that the kernel fills only when first touched.

std::size_t memoryPageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* mapZeroedPages(std::size_t bytes) {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void* growZeroedPages(void* pages, std::size_t oldBytes, std::size_t newBytes) {
#ifdef MREMAP_MAYMOVE
    // mremap moves the page tables, not the bytes: no second copy, even of a huge table.
    void* grown = mremap(pages, oldBytes, newBytes, MREMAP_MAYMOVE);
    return grown == MAP_FAILED ? nullptr : grown;
#else
    void* grown = mapZeroedPages(newBytes);
    if (grown) {
        std::memcpy(grown, pages, oldBytes);
        munmap(pages, oldBytes);
    }
    return grown;
#endif
}

void unmapZeroedPages(void* pages, std::size_t bytes) {
    munmap(pages, bytes);
}

} // namespace velstrom
