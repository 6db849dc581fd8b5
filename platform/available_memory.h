#pragma once
// How much more memory this process can take now before the system runs out or refuses it: a
// tool that keeps what it reads refuses, with a clear limit, before that point instead of being
// killed (or killing others) past it.

#include <cstdint>

namespace velstrom {

// The bytes this process may still take. POSIX: the system's available memory (Linux
// MemAvailable), less where the process's own limits (RLIMIT_AS, RLIMIT_DATA) or its control
// group's memory.max leave less room. Windows: the physical memory free and the address space
// the process has left (2 GB or so for a 32-bit one). UINT64_MAX where nothing can be learnt.
std::uint64_t availableMemory();

} // namespace velstrom
