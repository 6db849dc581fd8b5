#include "data/worker_threads.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <string>
#include <vector>

#include "platform/posix/cgroup_cpu_quota.h"
#include "platform/usable_processors.h"
#include "tests/data/child_process_posix.h"

namespace velstrom {
namespace {

using testing::runInChild;

// The first `count` processors this process may run on, or fewer if it has fewer.
cpu_set_t firstAllowed(int count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return chosen;
}

// As taskset -c does: the child may run on `count` processors only.
TEST(UsableProcessors, FollowTheAffinityOfTheProcess) {
    const int available = usableProcessors();
    ASSERT_GE(available, 1);
    for (int count : {1, 2, 3}) {
        if (count > available) {
            continue;
        }
        SCOPED_TRACE(count);
        const auto result = runInChild([count] {
            const cpu_set_t chosen = firstAllowed(count);
            if (sched_setaffinity(0, sizeof chosen, &chosen) != 0) {
                return std::string("sched_setaffinity failed");
            }
            return std::to_string(usableProcessors());
        });
        ASSERT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.output, std::to_string(count));
    }
}

TEST(UsableProcessors, AQuotaOfTheGroupLimitsThemRoundedUp) {
    struct Case {
        const char* cpuMax;
        int processors;
        int expected;
    };
    const Case cases[] = {
        {"max 100000", 15, 15},     {"max 100000\n", 4, 4},   {"200000 100000", 15, 2},
        {"150000 100000\n", 15, 2}, {"50000 100000", 15, 1},  {"1 100000", 8, 1},
        {"1600000 100000", 15, 15}, {"300000 100000", 2, 2},  {"", 6, 6},
        {"garbage", 6, 6},          {"100000 0", 6, 6},       {"-1 100000", 6, 6},
        {"100000 abc", 6, 6},       {"100000x 100000", 6, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(processorsWithinQuota(c.cpuMax, c.processors), c.expected) << c.cpuMax;
    }
}

// A forked child has none of its parent's threads; its work must still be done, and by as many
// threads as it asks for.
TEST(WorkerThreads, AForkedChildRunsItsPartsOnThreadsOfItsOwn) {
    if (testing::kChildrenCannotStartThreads) {
        GTEST_SKIP() << "ThreadSanitizer ends a forked child that starts threads";
    }
    runParts(3, [](int) {}); // the parent's threads exist before the fork
    const auto result = runInChild([] {
        std::vector<int> runs(4, 0);
        runParts(4, [&](int k) { runs[static_cast<std::size_t>(k)] += 1; });
        std::string text;
        for (int ran : runs) {
            text += std::to_string(ran);
        }
        return text;
    });
    ASSERT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.output, "1111");
}

} // namespace
} // namespace velstrom
