#pragma once
// The processors this process may run on, which is what its threads can use: a process started
// under taskset, in a container with a CPU quota or with a Windows affinity mask may have far
// fewer than the machine holds, and threads beyond them only wait for one another.

#include <cstdint>

namespace velstrom {

// The processors in this process's affinity, fewer where a CPU quota of its control group
// (Linux cgroup v2 cpu.max, on its own group or a group above it) grants less time than they
// have; at least 1. POSIX: sched_getaffinity and /sys/fs/cgroup. Windows:
// GetProcessAffinityMask.
int usableProcessors();

// This process's id. A forked child is a process of its own with the caller's memory but none
// of its threads: what keeps threads can tell by the id that they are gone.
std::uint64_t currentProcessId();

} // namespace velstrom
