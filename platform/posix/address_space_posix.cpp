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
    if (pages == MAP_FAILED) {
        return nullptr;
    }
#ifdef MADV_HUGEPAGE
    // In 2 MB pages where the kernel has them: a table is read into every byte of its block,
    // and one fault per 4 kB page cost more than the read itself (the load of 1 M records took
    // 1.0 s on two cores, 0.11 s in large pages). The pages stay as they grow (mremap keeps the
    // advice). Where the kernel has no such pages, the advice is refused and nothing changes.
    madvise(pages, bytes, MADV_HUGEPAGE);
#endif
    return pages;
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
