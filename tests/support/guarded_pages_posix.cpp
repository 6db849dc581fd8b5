#include "tests/support/guarded_pages.h"

#include <new>

#include <sys/mman.h>

#include "platform/address_space.h"

namespace velstrom::testing {

GuardedPages::GuardedPages(std::size_t bytes) {
    const std::size_t page = memoryPageSize();
    usableSize_ = (bytes + page - 1) / page * page;
    mappedSize_ = usableSize_ + 2 * page;
    void* mapped = mmap(nullptr, mappedSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    mapped_ = static_cast<unsigned char*>(mapped);
    usable_ = mapped_ + page;
    if (mprotect(usable_, usableSize_, PROT_READ | PROT_WRITE) != 0) {
        munmap(mapped_, mappedSize_);
        throw std::bad_alloc();
    }
}

GuardedPages::~GuardedPages() {
    munmap(mapped_, mappedSize_);
}

} // namespace velstrom::testing
