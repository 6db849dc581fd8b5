#include "data/record_block.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/address_space.h"

namespace velstrom {

// The system's zero-filled pages are page-aligned and cost nothing until touched, so a fresh
// block costs nothing until the load reads into it, and its unused slots are already blank.
// Invariant: every slot from size_ up to capacity_ is NUL bytes.

namespace {

// The bytes of `count` records rounded up to whole pages; 0 when that does not fit in size_t.
std::size_t mappingBytes(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / kRecordSize) {
        return 0;
    }
    const std::size_t bytes = count * kRecordSize;
    const std::size_t page = memoryPageSize();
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
        unmapZeroedPages(records_, mappingBytes(capacity_));
    }
}

void* RecordBlock::grow(std::size_t count) {
    const std::size_t bytes = mappingBytes(count);
    if (bytes == 0) {
        return nullptr;
    }
    return records_ ? growZeroedPages(records_, mappingBytes(capacity_), bytes)
                    : mapZeroedPages(bytes);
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
    void* grown = grow(wanted);
    // Near the end of the address space the spare room of geometric growth may not fit when
    // the records themselves still do.
    if (!grown && wanted > count) {
        wanted = count;
        grown = grow(wanted);
    }
    if (!grown) {
        return false;
    }
    records_ = static_cast<MaterialRecord*>(grown);
    // The rounding to pages may leave room for a few more records than asked for.
    capacity_ = mappingBytes(wanted) / kRecordSize;
    size_ = count;
    return true;
}

} // namespace velstrom
