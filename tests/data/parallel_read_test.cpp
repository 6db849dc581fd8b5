#include "data/parallel_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "data/material_table.h"
#include "data/worker_threads.h"
#include "tests/data/data_test_support.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

using testing::dataFileBytes;
using testing::TempFolder;
using testing::writeFileBytes;

struct ThreadLimit {
    explicit ThreadLimit(int most) { limitWorkerThreads(most); }
    ~ThreadLimit() { limitWorkerThreads(0); }
};

// `count` records that differ from one another in every byte, so that a record read into the
// wrong place, twice, or in two halves from two places shows.
std::string numberedRecords(std::size_t count) {
    std::string bytes(count * kRecordSize, ' ');
    for (std::size_t n = 0; n < count; ++n) {
        char* record = bytes.data() + n * kRecordSize;
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            record[i] = static_cast<char>('!' + (n * 7 + i) % 90);
        }
        const std::string name = "Record " + std::to_string(n + 1);
        std::memcpy(record, name.data(), name.size());
    }
    return bytes;
}

std::string readInParts(const DataFile& data, std::int32_t first, std::size_t count, int parts,
                        FileError& error) {
    std::vector<MaterialRecord> records(count);
    std::memset(static_cast<void*>(records.data()), 'U', count * kRecordSize);
    if (!readRecordsInParts(data, first, count, records.data(), parts, error)) {
        return {};
    }
    return dataFileBytes(records);
}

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

// The process's own memory read through /proc/self/mem, where the offset is the address: where
// nothing is mapped the read fails (an input/output error), so a run of records that crosses an
// unmapped page is a read that fails in that one part only.
class MemoryAsFile {
  public:
    static constexpr std::size_t kRecords = 320; // 3 parts: 128, 96 and 96 records
    // A multiple of both the page and the record size, low enough for a 32-bit record number.
    static constexpr std::uintptr_t kAddress = 4096u * 13u * 8192u;

    MemoryAsFile() {
        bytes_ = kRecords * kRecordSize;
        void* at = mmap(reinterpret_cast<void*>(kAddress), bytes_, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (at != reinterpret_cast<void*>(kAddress)) {
            if (at != MAP_FAILED) {
                munmap(at, bytes_);
            }
            return;
        }
        mapped_ = static_cast<char*>(at);
        const std::string records = numberedRecords(kRecords);
        std::memcpy(mapped_, records.data(), bytes_);
        data_.file.native = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    }
    ~MemoryAsFile() {
        closeDataFile(data_);
        if (mapped_) {
            munmap(mapped_, bytes_);
        }
    }
    MemoryAsFile(const MemoryAsFile&) = delete;
    MemoryAsFile& operator=(const MemoryAsFile&) = delete;

    bool usable() const { return mapped_ && data_.file.native >= 0; }
    const DataFile& data() const { return data_; }
    std::int32_t firstRecord() const {
        return static_cast<std::int32_t>(kAddress / kRecordSize) + 1;
    }
    void unmapPageHolding(std::size_t record) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        munmap(mapped_ + record * kRecordSize / page * page, page);
    }

  private:
    char* mapped_ = nullptr;
    std::size_t bytes_ = 0;
    DataFile data_;
};

TEST(SharedRead, AFailureInAnyOnePartFailsTheReadWithTheOneThreadReason) {
    {
        MemoryAsFile memory;
        if (!memory.usable()) {
            GTEST_SKIP() << "cannot map memory at a fixed low address here";
        }
        FileError error;
        EXPECT_EQ(
            readInParts(memory.data(), memory.firstRecord(), MemoryAsFile::kRecords, 3, error),
            numberedRecords(MemoryAsFile::kRecords));
        EXPECT_FALSE(error) << error.reason;
    }
    // A hole in the first, the middle or the last of three parts, or in one record of it.
    for (std::size_t hole :
         {std::size_t{5}, std::size_t{127}, std::size_t{128}, std::size_t{200}, std::size_t{319}}) {
        SCOPED_TRACE("a hole in record " + std::to_string(hole));
        MemoryAsFile memory;
        ASSERT_TRUE(memory.usable());
        memory.unmapPageHolding(hole);
        FileError alone;
        EXPECT_EQ(
            readInParts(memory.data(), memory.firstRecord(), MemoryAsFile::kRecords, 1, alone), "");
        ASSERT_TRUE(alone);
        for (int parts : {2, 3, 10}) {
            FileError shared;
            EXPECT_EQ(readInParts(memory.data(), memory.firstRecord(), MemoryAsFile::kRecords,
                                  parts, shared),
                      "");
            EXPECT_EQ(shared.reason, alone.reason) << parts << " parts";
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
