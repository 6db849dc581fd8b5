#include "data/worker_threads.h"
#include "platform/usable_processors.h"
#include "tests/data/shared_work_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velstrom {
namespace {

using testing::ThreadLimit;

TEST(WorkerThreads, TheMachineGivesAtLeastOneAndAtMostTheCap) {
    const int machine = machineWorkerThreads();
    EXPECT_GE(machine, 1);
    EXPECT_LE(machine, kMostWorkerThreads);
    // The processors this process may use, not the machine's count.
    EXPECT_EQ(machine, std::min(usableProcessors(), kMostWorkerThreads));
    EXPECT_EQ(workerThreads(), machine);
    {
        ThreadLimit one(1);
        EXPECT_EQ(workerThreads(), 1);
    }
    EXPECT_EQ(workerThreads(), machine);
}

TEST(WorkerThreads, NoPartsBelowTheThresholdAndNoneSmallerThanTheLeast) {
    const SplitRule rule = {1000, 300};
    struct Case {
        std::size_t size;
        int parts;
    };
    // As many as fit, with a machine of enough threads.
    const Case cases[] = {{0, 1}, {999, 1}, {1000, 3}, {1199, 3}, {1200, 4}, {2999, 9}};
    ThreadLimit limit(12);
    const int workers = workerThreads();
    for (const Case& c : cases) {
        EXPECT_EQ(partsFor(c.size, rule), workers == 1 ? 1 : std::min(c.parts, workers)) << c.size;
    }
    // Above the threshold there are at least two parts, even when each is below the least.
    EXPECT_EQ(partsFor(1000, {1000, 800}), workers == 1 ? 1 : 2);
    EXPECT_EQ(partsFor(std::numeric_limits<std::size_t>::max(), rule), workers);
    ThreadLimit one(1);
    EXPECT_EQ(partsFor(std::numeric_limits<std::size_t>::max(), rule), 1);
}

TEST(WorkerThreads, PartsCoverTheWorkInOrderInNearlyEqualRunsOfWholeGrains) {
    struct Case {
        std::size_t total;
        int parts;
        std::size_t grain;
    };
    const Case cases[] = {{0, 3, 1},       {1, 3, 1},      {7, 3, 1},   {12, 4, 1},
                          {13, 4, 1},      {100, 3, 32},   {96, 3, 32}, {95, 3, 32},
                          {31, 2, 32},     {1000, 12, 32}, {5, 8, 1},   {1000000, 12, 1},
                          {1000003, 7, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " in " + std::to_string(c.parts) + " by " +
                     std::to_string(c.grain));
        EXPECT_EQ(partStart(c.total, c.parts, 0, c.grain), 0u);
        EXPECT_EQ(partStart(c.total, c.parts, c.parts, c.grain), c.total);
        std::size_t smallest = c.total;
        std::size_t largest = 0;
        for (int k = 0; k < c.parts; ++k) {
            const std::size_t from = partStart(c.total, c.parts, k, c.grain);
            const std::size_t to = partStart(c.total, c.parts, k + 1, c.grain);
            ASSERT_LE(from, to);
            if (k + 1 < c.parts) {
                EXPECT_EQ(to % c.grain, 0u);
                smallest = std::min(smallest, to - from);
                largest = std::max(largest, to - from);
            }
        }
        if (c.parts > 2) {
            EXPECT_LE(largest - smallest, c.grain);
        }
        // The last part holds what is left over, less than one grain more than the others.
        const std::size_t last = c.total - partStart(c.total, c.parts, c.parts - 1, c.grain);
        EXPECT_LT(last, largest + 2 * c.grain);
    }
}

TEST(WorkerThreads, EveryPartRunsOnceAndHasFinishedWhenTheCallReturns) {
    for (int parts : {1, 2, 5, 12, 40}) {
        std::vector<int> runs(static_cast<std::size_t>(parts), 0); // each part writes its own
        std::vector<std::thread::id> ranOn(static_cast<std::size_t>(parts));
        std::atomic<int> begun{0};
        runParts(parts, [&](int k) {
            ++begun;
            // The caller's part lasts until every other part has begun, so that none is left
            // for the caller to take over.
            while (k == 0 && begun.load() < parts) {
                std::this_thread::yield();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(k % 3));
            ++runs[static_cast<std::size_t>(k)];
            ranOn[static_cast<std::size_t>(k)] = std::this_thread::get_id();
        });
        EXPECT_EQ(runs, std::vector<int>(static_cast<std::size_t>(parts), 1)) << parts;
        EXPECT_EQ(ranOn[0], std::this_thread::get_id()) << "part 0 runs on the caller";
        const std::set<std::thread::id> distinct(ranOn.begin(), ranOn.end());
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(parts));
    }
    int none = 0;
    runParts(0, [&](int) { ++none; });
    EXPECT_EQ(none, 0);
}

TEST(WorkerThreads, TheThreadsOfOneRunServeTheNextInsteadOfNewOnes) {
    const auto threadsOf = [] {
        std::vector<std::thread::id> ranOn(4);
        std::atomic<int> begun{0};
        runParts(4, [&](int k) {
            ++begun;
            while (k == 0 && begun.load() < 4) {
                std::this_thread::yield();
            }
            ranOn[static_cast<std::size_t>(k)] = std::this_thread::get_id();
        });
        return std::set<std::thread::id>(ranOn.begin() + 1, ranOn.end());
    };
    const std::set<std::thread::id> first = threadsOf();
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(threadsOf(), first);
}

// Parts that no thread has begun when the caller is done are the caller's: whatever the threads
// do meanwhile, every part runs exactly once.
TEST(WorkerThreads, PartsTheThreadsHaveNotBegunRunOnTheCallerExactlyOnce) {
    for (int round = 0; round < 200; ++round) {
        std::vector<std::atomic<int>> runs(6);
        runParts(6, [&](int k) { ++runs[static_cast<std::size_t>(k)]; });
        for (const std::atomic<int>& ran : runs) {
            ASSERT_EQ(ran.load(), 1) << round;
        }
    }
}

TEST(WorkerThreads, CallersOnSeveralThreadsEachGetTheirOwnPartsDone) {
    constexpr int kCallers = 4;
    constexpr int kRounds = 50;
    std::vector<std::vector<int>> sums(kCallers, std::vector<int>(kRounds, 0));
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&sums, c] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<int> parts(5, 0);
                runParts(5, [&](int k) { parts[static_cast<std::size_t>(k)] = k + 1; });
                for (int part : parts) {
                    sums[static_cast<std::size_t>(c)][static_cast<std::size_t>(round)] += part;
                }
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    for (const std::vector<int>& rounds : sums) {
        EXPECT_EQ(rounds, std::vector<int>(kRounds, 15));
    }
}

TEST(WorkerThreads, AFailingPartReachesTheCallerAfterEveryPartHasEnded) {
    std::atomic<int> finished{0};
    EXPECT_THROW(runParts(4,
                          [&](int k) {
                              if (k == 2) {
                                  throw std::runtime_error("part 2 failed");
                              }
                              std::this_thread::sleep_for(std::chrono::milliseconds(5));
                              ++finished;
                          }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 3);
    // The threads serve the next run as before.
    std::atomic<int> ran{0};
    runParts(4, [&](int) { ++ran; });
    EXPECT_EQ(ran.load(), 4);
}

} // namespace
} // namespace velstrom
