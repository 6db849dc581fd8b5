#include "data/parallel_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "data/worker_threads.h"
#include "tests/data/shared_work_support.h"

namespace velstrom {
namespace {

using testing::ThreadLimit;

// Records of dots, into which a test writes the text it looks for.
class DottedRecords {
  public:
    explicit DottedRecords(std::size_t count) {
        if (!block_.resize(std::max<std::size_t>(count, 1))) {
            throw std::bad_alloc();
        }
        std::memset(static_cast<void*>(block_.data()), '.', block_.size() * kRecordSize);
    }
    MaterialRecord* data() { return block_.data(); }
    std::size_t size() const { return block_.size(); }
    // The text written at byte `offset` of record `index` (0-based); it may run on into the
    // next record.
    void put(std::size_t index, std::size_t offset, std::string_view text) {
        std::memcpy(reinterpret_cast<char*>(block_.data() + index) + offset, text.data(),
                    text.size());
    }
    void clear(std::size_t index, std::size_t offset, std::size_t length) {
        std::memset(reinterpret_cast<char*>(block_.data() + index) + offset, '.', length);
    }

  private:
    RecordBlock block_;
};

std::vector<int> partCounts() {
    return {1, 2, 3, 4, 5, 7, 8, 12, 13, 64};
}

TEST(SharedSearch, AnyNumberOfPartsGivesTheOneThreadAnswer) {
    std::mt19937 generator(4711);
    const std::string typed[] = {"x", "Ab", "ab ", "  ", "steel", "aB@"};
    for (int round = 0; round < 150; ++round) {
        const std::size_t count = 1 + generator() % 60;
        DottedRecords records(count);
        const std::string& text = typed[generator() % std::size(typed)];
        const std::string key = upperCaseKey(text);
        // None to three copies anywhere, also across two records, where they do not match.
        const int copies = static_cast<int>(generator() % 4);
        for (int c = 0; c < copies; ++c) {
            const std::size_t at = generator() % (count * kRecordSize - text.size() + 1);
            records.put(at / kRecordSize, at % kRecordSize, text);
        }
        const std::size_t first = generator() % count;
        const std::size_t last = first + generator() % (count - first + 1);
        const std::size_t expected = firstMatchingRecord(records.data(), first, last, key);
        for (int parts : partCounts()) {
            ASSERT_EQ(firstMatchingRecordInParts(records.data(), first, last, key, parts), expected)
                << "key '" << key << "', records " << first << ".." << last << ", " << parts
                << " parts, round " << round;
        }
    }
}

// Matches on either side of the boundaries between the runs, in runs long enough that each is
// scanned in several steps.
TEST(SharedSearch, MatchesAtTheBoundariesOfTheRuns) {
    const std::size_t count = 2000;
    const std::string key = "VELSTROMITE";
    const std::string typed = "velStromite";
    DottedRecords records(count);
    for (int parts : {2, 3, 5, 12}) {
        SCOPED_TRACE(std::to_string(parts) + " parts");
        for (int k = 1; k < parts; ++k) {
            const std::size_t boundary = partStart(count, parts, k);
            SCOPED_TRACE("boundary before record " + std::to_string(boundary));
            struct Placement {
                const char* what;
                std::size_t record;
                std::size_t offset;
            };
            const Placement alone[] = {
                {"first bytes of the run's first record", boundary, 0},
                {"last bytes of the run's first record", boundary, kRecordSize - key.size()},
                {"first bytes of the previous run's last record", boundary - 1, 0},
                {"last bytes of the previous run's last record", boundary - 1,
                 kRecordSize - key.size()},
            };
            for (const Placement& p : alone) {
                records.put(p.record, p.offset, typed);
                EXPECT_EQ(firstMatchingRecordInParts(records.data(), 0, count, key, parts),
                          p.record)
                    << p.what;
                records.clear(p.record, p.offset, typed.size());
            }
            // Split across the two runs' records, the text is in neither record.
            records.put(boundary - 1, kRecordSize - 4, typed);
            EXPECT_EQ(firstMatchingRecordInParts(records.data(), 0, count, key, parts), count);
            // With a match in every later run as well, the earlier run's still comes first.
            for (int later = k; later < parts; ++later) {
                records.put(partStart(count, parts, later) + 7, 100, typed);
            }
            EXPECT_EQ(firstMatchingRecordInParts(records.data(), 0, count, key, parts),
                      boundary + 7);
            records.put(boundary - 1, 0, typed);
            EXPECT_EQ(firstMatchingRecordInParts(records.data(), 0, count, key, parts),
                      boundary - 1);
            // The first run's own last record, while every later one matches early.
            records.put(partStart(count, parts, 1) - 1, 1000, typed);
            EXPECT_EQ(firstMatchingRecordInParts(records.data(), 0, count, key, parts),
                      std::min(partStart(count, parts, 1) - 1, boundary - 1));
            std::memset(static_cast<void*>(records.data()), '.', count * kRecordSize);
        }
    }
}

// What the search is meant to give: the first record holding the text after the current one,
// cyclically, the current record last.
int nextHolding(const std::vector<int>& holding, int current, int count) {
    int after = 0;
    int first = 0;
    for (int index : holding) {
        if (index < 1 || index > count) {
            continue;
        }
        if (index > current && (after == 0 || index < after)) {
            after = index;
        }
        if (first == 0 || index < first) {
            first = index;
        }
    }
    return after != 0 ? after : first;
}

// findNextMatch on tables of sizes around where it starts threads, and where it adds one more:
// the answer with threads is the one-thread answer, and the one the search is meant to give.
TEST(SharedSearch, FindNextMatchAroundTheThresholdsAgreesWithOneThread) {
    const std::size_t threshold = (kSearchSplit.threshold + kRecordSize - 1) / kRecordSize;
    const std::size_t perPart = (kSearchSplit.leastPerPart + kRecordSize - 1) / kRecordSize;
    const std::size_t sizes[] = {1,
                                 2,
                                 3,
                                 threshold - 1,
                                 threshold,
                                 threshold + 1,
                                 3 * perPart - 1,
                                 3 * perPart,
                                 kMostWorkerThreads * perPart - 1,
                                 kMostWorkerThreads * perPart,
                                 kMostWorkerThreads * perPart + 13};
    const std::size_t largest = kMostWorkerThreads * perPart + 13;
    DottedRecords records(largest);
    // The table's count, not its storage, says how many records it holds.
    MaterialTable table;
    const std::string typed = "Stainless STEEL";
    const std::string key = upperCaseKey("steel");
    for (std::size_t size : sizes) {
        SCOPED_TRACE(std::to_string(size) + " records");
        const auto n = static_cast<int>(size);
        const int middle = std::max(n / 2, 1);
        struct Case {
            const char* what;
            std::vector<int> holding; // 1-based
            int current;
        };
        const Case cases[] = {
            {"only before the current record", {2}, middle},
            {"only in the current record", {middle}, middle},
            {"only in the last record", {n}, 1},
            {"after the last record, the first", {1, n}, n},
            {"the next of several", {1, n / 3 + 1, n / 2 + 1, n}, n / 3 + 1},
            {"in no record", {}, 1},
        };
        for (const Case& c : cases) {
            for (int index : c.holding) {
                records.put(static_cast<std::size_t>(index - 1), 700, typed);
            }
            table.slots = RecordBlock();
            ASSERT_TRUE(table.slots.resize(size));
            std::memcpy(static_cast<void*>(table.slots.data()), records.data(), size * kRecordSize);
            table.count = n;
            table.currentIndex = c.current;
            const int shared = findNextMatch(table, key, c.current);
            int alone = 0;
            {
                ThreadLimit one(1);
                alone = findNextMatch(table, key, c.current);
            }
            EXPECT_EQ(shared, alone) << c.what;
            EXPECT_EQ(shared, nextHolding(c.holding, c.current, n)) << c.what;
            for (int index : c.holding) {
                records.clear(static_cast<std::size_t>(index - 1), 700, typed.size());
            }
        }
    }
}

} // namespace
} // namespace velstrom
