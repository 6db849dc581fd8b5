#pragma once
// The threads that the load and the search share their work among. The caller (the
// user-interface thread) waits for them: every part given to them has ended before the call
// that gave it returns. The threads are started once, at the first work that needs them, and
// then wait for the next: a Find pays for waking them, not for starting them.

#include <cstddef>
#include <functional>

namespace velstrom {

// More threads gain little: the load and the search run at the speed of memory, which this many
// cores nearly use up (1 M records on 15 cores, 2026-12-23: the load 0.20 s on 15 threads as on
// 12; docs/benchmarks.md).
inline constexpr int kMostWorkerThreads = 12;

// The processors this process may use (its affinity and its CPU quota, not the machine's
// count), at most kMostWorkerThreads; at least 1. Asked of the system once.
int machineWorkerThreads();

// The number in force: the machine's unless limited. Tests and benchmarks limit it to 1 to
// run the one-thread path, and compare the two.
int workerThreads();
// At most `most` threads from now on; 0 gives the machine's number again.
void limitWorkerThreads(int most);

// When work pays for threads: not below `threshold` units, where waking them costs more than
// they take over; above it, in parts of at least `leastPerPart` units.
struct SplitRule {
    std::size_t threshold;
    std::size_t leastPerPart;
};

// Into how many parts to split work of `size` units: 1 (no thread, the caller does it all)
// below the rule's threshold, else as many as fit the rule and the worker threads, at least 2.
int partsFor(std::size_t size, SplitRule rule);

// Where part k of `parts` begins when `total` units are split in order into parts whose sizes
// differ by at most one `grain`; the part ends where part k + 1 begins, part `parts` begins at
// `total`. Every boundary but the last is a multiple of `grain`.
std::size_t partStart(std::size_t total, int parts, int k, std::size_t grain = 1);

// Runs work(0) .. work(parts - 1) at the same time, part 0 on the calling thread and each other
// part on a waiting thread of its own, and returns when every part has finished. A part whose
// thread the system refuses to start, or whose thread has not begun it by the time the caller's
// own part is done (its processor busy with other work), runs on the calling thread instead:
// parts must not wait for one another. Callers on several
// threads at once take their turns. An exception of a part reaches the caller once every part
// has ended.
void runParts(int parts, const std::function<void(int)>& work);

// Starts the waiting threads now, so that the first work that needs them does not wait for
// them; for the program once its window is up.
void prepareWorkerThreads();

} // namespace velstrom
