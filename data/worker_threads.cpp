#include "data/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/usable_processors.h"

namespace velstrom {

namespace {

std::atomic<int> threadLimit{0}; // 0: none

// Threads that wait for parts of a run. Part k of a run goes to thread k (1-based) unless the
// caller, done with its own, takes it first; the caller runs part 0 and whatever no thread can
// take.
class WorkerPool {
  public:
    explicit WorkerPool(std::uint64_t process) : process_(process) {}
    // Never destroyed: the threads wait until the process ends (see pool()).
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::uint64_t process() const { return process_; }

    // Threads for parts 1 .. parts - 1 as far as the system starts them; how many there are.
    int provide(int parts) {
        std::lock_guard lock(state_);
        while (static_cast<int>(threads_.size()) < parts - 1) {
            const int index = static_cast<int>(threads_.size()) + 1;
            try {
                // The thread serves the rounds after this one, which may begin before it runs.
                threads_.emplace_back([this, index, seen = round_] { serve(index, seen); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return static_cast<int>(threads_.size());
    }

    void run(int parts, const std::function<void(int)>& work) {
        std::lock_guard turn(turn_);
        const int helpers = std::min(provide(parts), parts - 1);
        {
            std::lock_guard lock(state_);
            work_ = &work;
            helping_ = helpers;
            pending_ = helpers;
            claimed_.assign(static_cast<std::size_t>(helpers) + 1, false);
            failure_ = nullptr;
            ++round_;
        }
        if (helpers > 0) {
            wake_.notify_all();
        }
        std::exception_ptr own;
        try {
            work(0);
            for (int k = helpers + 1; k < parts; ++k) {
                work(k);
            }
        } catch (...) {
            own = std::current_exception();
        }
        // A part whose thread has not come to it yet (the processors are busy with other work)
        // is the caller's: the run never waits for a thread to be scheduled only to start.
        for (int k = 1; k <= helpers; ++k) {
            if (claim(k)) {
                runClaimed(k);
            }
        }
        std::unique_lock lock(state_);
        done_.wait(lock, [this] { return pending_ == 0; });
        work_ = nullptr;
        if (own) {
            std::rethrow_exception(own);
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    // Whether part k of this round is still to be taken; it is taken by whoever asks first.
    bool claim(int k) {
        std::lock_guard lock(state_);
        return claimTaken(k);
    }
    bool claimTaken(int k) {
        if (claimed_[static_cast<std::size_t>(k)]) {
            return false;
        }
        claimed_[static_cast<std::size_t>(k)] = true;
        return true;
    }

    // Runs part k, taken by this thread, and counts it done.
    void runClaimed(int k) {
        std::exception_ptr failed;
        try {
            (*work_)(k);
        } catch (...) {
            failed = std::current_exception();
        }
        std::lock_guard lock(state_);
        if (failed && !failure_) {
            failure_ = failed;
        }
        if (--pending_ == 0) {
            done_.notify_one();
        }
    }

    void serve(int index, std::uint64_t seen) {
        std::unique_lock lock(state_);
        for (;;) {
            wake_.wait(lock, [&] { return round_ != seen; });
            seen = round_;
            // Taken under the lock in the round just seen: a round cannot end and another begin
            // between the look and the take.
            if (index > helping_ || !claimTaken(index)) {
                continue;
            }
            lock.unlock();
            runClaimed(index);
            lock.lock();
        }
    }

    const std::uint64_t process_;
    std::mutex turn_; // one run at a time
    std::mutex state_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    std::vector<bool> claimed_; // parts 1 .. helping_ of this round taken
    const std::function<void(int)>* work_ = nullptr;
    int helping_ = 0; // threads 1 .. helping_ take part in this round
    int pending_ = 0;
    std::uint64_t round_ = 0;
    std::exception_ptr failure_;
};

// The pool of this process. Its threads are never joined: they wait for work until the process
// ends, and a pool destroyed at exit would have to stop threads that may be in the middle of a
// part. A forked child has the memory of its parent's pool but none of its threads, so it
// makes a pool of its own.
WorkerPool& pool() {
    static std::mutex guard;
    static WorkerPool* current = nullptr;
    const std::uint64_t process = currentProcessId();
    std::lock_guard lock(guard);
    if (current == nullptr || current->process() != process) {
        current = new WorkerPool(process);
    }
    return *current;
}

} // namespace

int machineWorkerThreads() {
    static const int machine = std::clamp(usableProcessors(), 1, kMostWorkerThreads);
    return machine;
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
    if (parts <= 0) {
        return;
    }
    if (parts == 1) {
        work(0);
        return;
    }
    pool().run(parts, work);
}

void prepareWorkerThreads() {
    const int workers = workerThreads();
    if (workers > 1) {
        pool().provide(workers);
    }
}

} // namespace velstrom
