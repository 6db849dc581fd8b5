#include "data/record_block.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace velstrom {

// Anonymous mappings are page-aligned and arrive as zero pages that the kernel fills only when
// first touched, so a fresh block costs nothing until the load reads into it, and its unused
// slots are already blank. Invariant: every slot from size_ up to capacity_ is NUL bytes.

namespace {

std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// The bytes of `count` records rounded up to whole pages; 0 when that does not fit in size_t.
std::size_t mappingBytes(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / kRecordSize) {
        return 0;
    }
    const std::size_t bytes = count * kRecordSize;
    const std::size_t page = pageSize();
    if (bytes > std::numeric_limits<std::size_t>::max() - page) {
        return 0;
    }
    return (bytes + page - 1) / page * page;
}

} // namespace

RecordBlock::RecordBlock(RecordBlock&& other) noexcept
    : records_(std::exchange(other.records_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

RecordBlock& RecordBlock::operator=(RecordBlock&& other) noexcept {
    if (this != &other) {
        RecordBlock old(std::move(*this));
        records_ = std::exchange(other.records_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

RecordBlock::~RecordBlock() {
    if (records_) {
        munmap(records_, mappingBytes(capacity_));
    }
}

bool RecordBlock::resize(std::size_t count) {
    if (count <= capacity_) {
        if (count < size_) {
            std::memset(static_cast<void*>(records_ + count), 0, (size_ - count) * kRecordSize);
        }
        size_ = count;
        return true;
    }
    // Geometric growth keeps a run of single-slot appends linear overall.
    std::size_t wanted = capacity_ + capacity_ / 2;
    if (wanted < count || wanted > std::numeric_limits<std::size_t>::max() / kRecordSize) {
        wanted = count;
    }
    std::size_t bytes = mappingBytes(wanted);
    if (bytes == 0) {
        return false;
    }
    void* grown = MAP_FAILED;
    if (records_) {
#ifdef MREMAP_MAYMOVE
        grown = mremap(records_, mappingBytes(capacity_), bytes, MREMAP_MAYMOVE);
#else
        grown = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (grown != MAP_FAILED) {
            std::memcpy(grown, records_, size_ * kRecordSize);
            munmap(records_, mappingBytes(capacity_));
        }
#endif
    } else {
        grown = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (grown == MAP_FAILED) {
        return false;
    }
    records_ = static_cast<MaterialRecord*>(grown);
    // The rounding to pages may leave room for a few more records than asked for.
    capacity_ = bytes / kRecordSize;
    size_ = count;
    return true;
}

} // namespace velstrom
