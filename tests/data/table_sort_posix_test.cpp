#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "data/material_table.h"
#include "tests/data/child_process_posix.h"
#include "tests/data/crafted_order.h"
#include "tests/data/data_test_support.h"
#include "tests/data/reference_quicksort.h"
#include "tests/support/sorted_in_place.h"

// The sort runs in a child process whose processor time is capped: a POSIX resource limit.

namespace velstrom {
namespace {

using testing::craftedOrder;
using testing::quicksortWorstRanks;
using testing::referenceComparisons;
using testing::runInChild;
using testing::sortTable;
using testing::tableOf;

// The specified steps take n squared comparisons on an order built against them; the sort
// finishes such a range in n log n instead. 50,000 records would take the quicksort 1.25e9
// comparisons in the records themselves, minutes; the child is stopped after 20 s of processor
// time, so that a sort without the bound fails here instead of holding up the tests.
TEST(TableSort, AnOrderBuiltAgainstTheQuicksortIsSortedWithoutItsNSquaredSteps) {
    if (testing::kChildrenCannotStartThreads) {
        GTEST_SKIP() << "ThreadSanitizer ends a forked child that starts threads";
    }
    std::vector<MaterialRecord> crafted = craftedOrder(1000);
    EXPECT_GE(referenceComparisons(crafted), 1000 * 1000 / 2 - 1000);

    const auto result = runInChild([] {
        const rlimit limit{20, 20};
        setrlimit(RLIMIT_CPU, &limit);
        const int count = 50000;
        const std::vector<int> ranks = quicksortWorstRanks(count);
        MaterialTable table = tableOf(craftedOrder(count));
        const std::vector<std::int32_t> order = sortedOrder(table);
        for (int k = 0; k < count; ++k) {
            if (ranks[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] != k) {
                return "out of order at " + std::to_string(k);
            }
        }
        sortTable(table);
        for (int k = 1; k < count; ++k) {
            if (std::memcmp(table.slots.data() + k - 1, table.slots.data() + k, kKeySize) >= 0) {
                return "records out of order at " + std::to_string(k);
            }
        }
        return std::string("sorted");
    });
    EXPECT_TRUE(result.exitedNormally) << "stopped: the sort took n squared steps";
    EXPECT_EQ(result.output, "sorted");
}

} // namespace
} // namespace velstrom
