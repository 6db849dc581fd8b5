#include "tests/support/guarded_pages.h"

#include <new>

#include <windows.h>

#include "platform/address_space.h"

namespace velstrom::testing {

// Reserved pages that were never committed fault on any access.
GuardedPages::GuardedPages(std::size_t bytes) {
    const std::size_t page = memoryPageSize();
    usableSize_ = (bytes + page - 1) / page * page;
    mappedSize_ = usableSize_ + 2 * page;
    void* mapped = VirtualAlloc(nullptr, mappedSize_, MEM_RESERVE, PAGE_NOACCESS);
    if (!mapped) {
        throw std::bad_alloc();
    }
    mapped_ = static_cast<unsigned char*>(mapped);
    usable_ = mapped_ + page;
    if (!VirtualAlloc(usable_, usableSize_, MEM_COMMIT, PAGE_READWRITE)) {
        VirtualFree(mapped_, 0, MEM_RELEASE);
        throw std::bad_alloc();
    }
}

GuardedPages::~GuardedPages() {
    VirtualFree(mapped_, 0, MEM_RELEASE);
}

} // namespace velstrom::testing
