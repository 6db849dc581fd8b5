#include "data/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace velstrom {

namespace {

std::atomic<int> threadLimit{0}; // 0: none

// Joins on every way out, so that no thread outlives the call even if a part throws.
class JoinedThreads {
  public:
    ~JoinedThreads() {
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    std::vector<std::thread>& threads() { return threads_; }

  private:
    std::vector<std::thread> threads_;
};

} // namespace

int machineWorkerThreads() {
    const unsigned hardware = std::thread::hardware_concurrency();
    if (hardware <= 1) {
        return 1;
    }
    return static_cast<int>(std::min<unsigned>(hardware, kMostWorkerThreads));
}

int workerThreads() {
    const int machine = machineWorkerThreads();
    const int limit = threadLimit.load(std::memory_order_relaxed);
    return limit > 0 ? std::min(limit, machine) : machine;
}

void limitWorkerThreads(int most) {
    threadLimit.store(std::max(most, 0), std::memory_order_relaxed);
}

int partsFor(std::size_t size, SplitRule rule) {
    const int workers = workerThreads();
    if (size < rule.threshold || workers == 1) {
        return 1;
    }
    const std::size_t fit = rule.leastPerPart == 0 ? size : size / rule.leastPerPart;
    return static_cast<int>(std::clamp<std::size_t>(fit, 2, static_cast<std::size_t>(workers)));
}

std::size_t partStart(std::size_t total, int parts, int k, std::size_t grain) {
    if (k <= 0) {
        return 0;
    }
    if (k >= parts) {
        return total;
    }
    const std::size_t grains = total / grain;
    const auto n = static_cast<std::size_t>(parts);
    const auto i = static_cast<std::size_t>(k);
    // The first grains % n parts get one grain more; the remainder below one grain goes to the
    // last part.
    return (grains / n * i + std::min(i, grains % n)) * grain;
}

void runParts(int parts, const std::function<void(int)>& work) {
    std::vector<int> refused;
    {
        JoinedThreads joined;
        joined.threads().reserve(static_cast<std::size_t>(std::max(parts - 1, 0)));
        for (int k = 1; k < parts; ++k) {
            try {
                joined.threads().emplace_back(work, k);
            } catch (const std::system_error&) {
                refused.push_back(k);
            }
        }
        if (parts > 0) {
            work(0);
        }
        for (int k : refused) {
            work(k);
        }
    }
}

} // namespace velstrom
