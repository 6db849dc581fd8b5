#include "data/parallel_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "data/worker_threads.h"
#include "tests/data/shared_work_support.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

using testing::numberedRecords;
using testing::readInParts;
using testing::TempFolder;
using testing::writeFileBytes;

using testing::ThreadLimit;

TEST(SharedRead, AnyNumberOfPartsReadsWhatOneReadGives) {
    TempFolder folder;
    const std::size_t counts[] = {1, 31, 32, 33, 95, 96, 97, 100, 1000};
    for (std::size_t whole : counts) {
        for (std::size_t trailing : {std::size_t{0}, std::size_t{700}}) {
            SCOPED_TRACE(std::to_string(whole) + " records and " + std::to_string(trailing) +
                         " bytes");
            const std::string records = numberedRecords(whole + 1);
            const std::string file = records.substr(0, whole * kRecordSize + trailing);
            writeFileBytes(folder / "VELSTROM.DAT", file);
            DataFile data;
            FileError error;
            ASSERT_TRUE(openDataFile(data, "VELSTROM.DAT", error)) << error.reason;
            // Reading on past the end (the file got shorter since its length was taken) gives
            // NUL there, the partial record's bytes included as far as they go.
            struct Read {
                std::int32_t first;
                std::size_t count;
            };
            const Read reads[] = {{1, whole}, {1, whole + 3}, {5, whole}};
            for (const Read& r : reads) {
                std::string expected;
                if (static_cast<std::size_t>(r.first - 1) * kRecordSize < file.size()) {
                    expected = file.substr(static_cast<std::size_t>(r.first - 1) * kRecordSize,
                                           r.count * kRecordSize);
                }
                expected.resize(r.count * kRecordSize, '\0');
                for (int parts : {1, 2, 3, 4, 7, 12, 13}) {
                    EXPECT_EQ(readInParts(data, r.first, r.count, parts, error), expected)
                        << "records " << r.first << " + " << r.count << ", " << parts << " parts";
                    EXPECT_FALSE(error) << error.reason;
                }
            }
            closeDataFile(data);
        }
    }
}

// Slots 1 .. count as the bytes they hold.
std::string_view recordsOf(const MaterialTable& table) {
    return {reinterpret_cast<const char*>(table.slots.data()),
            static_cast<std::size_t>(table.count) * kRecordSize};
}

// The load of files around the sizes where it starts threads and where it stops adding them,
// with and without a partial record at the end: the table the one-thread load gives.
TEST(SharedRead, LoadAroundTheThresholdsGivesTheOneThreadTable) {
    const std::size_t threshold = (kReadSplit.threshold + kRecordSize - 1) / kRecordSize;
    const std::size_t perPart = (kReadSplit.leastPerPart + kRecordSize - 1) / kRecordSize;
    const std::size_t sizes[] = {threshold - 1, threshold, threshold + 1,
                                 kMostWorkerThreads * perPart - 1,
                                 kMostWorkerThreads * perPart + 45};
    const std::string all = numberedRecords(kMostWorkerThreads * perPart + 46);
    TempFolder folder;
    for (std::size_t whole : sizes) {
        for (std::size_t trailing : {std::size_t{0}, std::size_t{1}, std::size_t{1663}}) {
            SCOPED_TRACE(std::to_string(whole) + " records and " + std::to_string(trailing) +
                         " bytes");
            const std::string file = all.substr(0, whole * kRecordSize + trailing);
            writeFileBytes(folder / "VELSTROM.DAT", file);
            MaterialTable shared;
            ASSERT_TRUE(loadTable(shared).readWhole);
            MaterialTable alone;
            {
                ThreadLimit one(1);
                ASSERT_TRUE(loadTable(alone).readWhole);
            }
            EXPECT_EQ(shared.count, static_cast<int>(whole));
            EXPECT_EQ(shared.currentIndex, 1);
            const std::string_view loaded = recordsOf(shared);
            EXPECT_TRUE(loaded == std::string_view(file).substr(0, whole * kRecordSize));
            EXPECT_TRUE(loaded == recordsOf(alone));
        }
    }
}

} // namespace
} // namespace velstrom
