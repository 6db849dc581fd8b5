#pragma once
// Zero-filled, page-aligned memory taken straight from the system's address space, for one
// block that grows: the record table. Pages cost memory only once touched.

#include <cstddef>

namespace velstrom {

std::size_t memoryPageSize();

// At least `bytes` (a multiple of the page size) of readable, writable, zero-filled memory;
// nullptr when the address space or memory runs out.
void* mapZeroedPages(std::size_t bytes);

// Grows pages from oldBytes to newBytes (both multiples of the page size, newBytes larger),
// keeping the contents and zero-filling the rest; the block may move. nullptr, with the old
// block still whole, when there is no room.
void* growZeroedPages(void* pages, std::size_t oldBytes, std::size_t newBytes);

void unmapZeroedPages(void* pages, std::size_t bytes);

} // namespace velstrom
