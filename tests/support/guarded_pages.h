#pragma once
// Readable, writable pages with an unreadable page right before and right after them: code that
// reads one byte outside crashes instead of reading a neighbour's bytes.

#include <cstddef>

namespace velstrom::testing {

class GuardedPages {
  public:
    // At least `bytes`, rounded up to whole pages; throws std::bad_alloc when refused.
    explicit GuardedPages(std::size_t bytes);
    ~GuardedPages();
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    unsigned char* begin() const { return usable_; }
    unsigned char* end() const { return usable_ + usableSize_; }

  private:
    unsigned char* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    unsigned char* usable_ = nullptr;
    std::size_t usableSize_ = 0;
};

} // namespace velstrom::testing
