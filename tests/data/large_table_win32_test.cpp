#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include "data/material_table.h"
#include "data/record_block.h"
#include "tests/data/data_test_support.h"
#include "tests/support/temp_folder.h"

// A table of a million records (1.66 GB) in a 32-bit process: it fits only because the program
// is linked large-address-aware, and growing it on Add must not need a second copy.

namespace velstrom {
namespace {

using testing::makeRecord;
using testing::recordBytes;
using testing::TempFolder;

constexpr std::size_t kMillion = 1000000;

TEST(LargeTable, AMillionRecordsLoadAndAnAddGrowsTheTableInPlace) {
    TempFolder folder;
    // Sparse: the blank records cost no disk and read back as NUL bytes.
    const MaterialRecord last = makeRecord({"The last one"});
    {
        testing::writeFileBytes(folder / "VELSTROM.DAT", "");
        std::filesystem::resize_file(folder / "VELSTROM.DAT", (kMillion - 1) * kRecordSize);
        std::FILE* file = std::fopen("VELSTROM.DAT", "ab");
        ASSERT_NE(file, nullptr);
        std::fwrite(&last, kRecordSize, 1, file);
        std::fclose(file);
    }
    MaterialTable table;
    const LoadOutcome loaded = loadTable(table);
    ASSERT_TRUE(loaded.readWhole) << loaded.message;
    ASSERT_EQ(table.count, static_cast<std::int32_t>(kMillion));
    EXPECT_EQ(recordBytes(readSlot(table, table.count)), recordBytes(last));

    const MaterialRecord* before = table.slots.data();
    for (int added = 1; added <= 3; ++added) {
        ASSERT_TRUE(appendSlot(table)) << added;
    }
    EXPECT_EQ(table.slots.data(), before);
    EXPECT_EQ(recordBytes(readSlot(table, static_cast<int>(kMillion))), recordBytes(last));
}

TEST(LargeTable, GrowingPastTheAddressSpaceFailsAndKeepsTheRecords) {
    RecordBlock block;
    ASSERT_TRUE(block.resize(kMillion));
    std::memcpy(block.data()[kMillion - 1].materialName, "kept", 4);
    // Four million records (6.7 GB) fit no 32-bit address space.
    EXPECT_FALSE(block.resize(4 * kMillion));
    EXPECT_EQ(block.size(), kMillion);
    // Adds by a hundred thousand at a time until the address space runs out: each fails
    // cleanly or succeeds, and what was there stays.
    bool refused = false;
    for (std::size_t count = kMillion; count < 3 * kMillion && !refused; count += 100000) {
        refused = !block.resize(count);
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(std::memcmp(block.data()[kMillion - 1].materialName, "kept", 4), 0);
}

// Takes every free range of the address space that is not yet taken, down to the smallest a
// reservation can be, and gives it back when it ends: the state of a 32-bit process whose
// address space is full.
class FullAddressSpace {
  public:
    FullAddressSpace() {
        for (std::size_t size = std::size_t{1} << 30; size >= 65536; size /= 2) {
            while (void* taken = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
                taken_.push_back(taken);
            }
        }
    }
    ~FullAddressSpace() {
        for (void* taken : taken_) {
            VirtualFree(taken, 0, MEM_RELEASE);
        }
    }
    FullAddressSpace(const FullAddressSpace&) = delete;
    FullAddressSpace& operator=(const FullAddressSpace&) = delete;

  private:
    std::vector<void*> taken_;
};

TEST(LargeTable, AnAddThatFindsNoRoomIsRefusedAndTheTableStaysAsItWas) {
    MaterialTable table;
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(appendSlot(table));
        storeSlot(table, table.currentIndex, makeRecord({"Record " + std::to_string(n)}));
    }
    const std::string before = recordBytes(readSlot(table, 3));
    bool refused = false;
    {
        const FullAddressSpace full;
        // The block's own spare room takes a few more; then there is none.
        for (int added = 0; added < 100000 && !refused; ++added) {
            const std::int32_t count = table.count;
            refused = !appendSlot(table);
            if (refused) {
                EXPECT_EQ(table.count, count);
            }
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(recordBytes(readSlot(table, 3)), before);
    // With room again, the Add goes through.
    EXPECT_TRUE(appendSlot(table));
}

} // namespace
} // namespace velstrom
