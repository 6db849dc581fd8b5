#pragma once
// Page-aligned, growable storage of records. Page alignment matters: the kernel copies a large
// read into page-aligned memory several times faster than into a block placed off a page.

#include <cstddef>

#include "data/material_record.h"

namespace velstrom {

class RecordBlock {
  public:
    RecordBlock() = default;
    RecordBlock(const RecordBlock&) = delete;
    RecordBlock& operator=(const RecordBlock&) = delete;
    RecordBlock(RecordBlock&& other) noexcept;
    RecordBlock& operator=(RecordBlock&& other) noexcept;
    ~RecordBlock();

    MaterialRecord* data() { return records_; }
    const MaterialRecord* data() const { return records_; }
    std::size_t size() const { return size_; }

    // Keeps the records that remain; new records are blank (NUL bytes). False, with the block
    // unchanged, when memory runs out.
    bool resize(std::size_t count);

  private:
    // Room for count records, keeping those there are; nullptr with the block unchanged.
    void* grow(std::size_t count);

    MaterialRecord* records_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace velstrom
