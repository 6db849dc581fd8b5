/*
 * Checks that a block of records keeps its contents through growing, shrinking, failed resizing
 * and moving. Each test writes records with mark, changes the block, then compares whole records
 * byte by byte with hasMark, or with isBlank where a slot should be new.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "data/record_block.h"
#include "platform/address_space.h"

namespace velstrom {
namespace {

bool isBlank(const MaterialRecord& record) {
    const MaterialRecord blank{};
    return std::memcmp(&record, &blank, kRecordSize) == 0;
}

// Clears the record first, so the text ends in a zero byte and every other byte is known; hasMark
// relies on this to compare whole records.
void mark(MaterialRecord& record, std::size_t n) {
    std::memset(&record, 0, kRecordSize);
    const std::string text = "record " + std::to_string(n);
    std::memcpy(record.materialName, text.data(), text.size());
    // A byte far from the name, so that a copy cut short is noticed too. It holds just the low
    // eight bits of n, so 1 and 257 share it, and the text tells them apart.
    record.notes[1023] = static_cast<char>(n);
}

bool hasMark(const MaterialRecord& record, std::size_t n) {
    MaterialRecord expected;
    mark(expected, n);
    return std::memcmp(&record, &expected, kRecordSize) == 0;
}

TEST(RecordBlock, GrowingOneByOneKeepsEveryRecordAndStaysPageAligned) {
    RecordBlock block;
    const auto page = static_cast<std::uintptr_t>(memoryPageSize());
    for (std::size_t n = 0; n < 3000; ++n) {
        ASSERT_TRUE(block.resize(n + 1));
        ASSERT_TRUE(isBlank(block.data()[n])) << n;
        mark(block.data()[n], n);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % page, 0u);
    }
    for (std::size_t n = 0; n < 3000; ++n) {
        ASSERT_TRUE(hasMark(block.data()[n], n)) << n;
    }
}

TEST(RecordBlock, ShrinkingKeepsTheRestAndSlotsGrownAgainAreBlank) {
    RecordBlock block;
    ASSERT_TRUE(block.resize(10));
    for (std::size_t n = 0; n < 10; ++n) {
        mark(block.data()[n], n);
    }
    ASSERT_TRUE(block.resize(4));
    EXPECT_EQ(block.size(), 4u);
    // Slots 4 to 9 held marks before the shrink, so growing has to blank them again; 10 and 11 are
    // used for the first time.
    ASSERT_TRUE(block.resize(12));
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_TRUE(hasMark(block.data()[n], n)) << n;
    }
    for (std::size_t n = 4; n < 12; ++n) {
        EXPECT_TRUE(isBlank(block.data()[n])) << n;
    }
}

TEST(RecordBlock, OutOfMemoryLeavesTheBlockAsItWas) {
    RecordBlock block;
    ASSERT_TRUE(block.resize(3));
    mark(block.data()[2], 2);
    MaterialRecord* before = block.data();
    // More than any address space holds, and a count whose size does not fit in size_t.
    for (std::size_t count : {SIZE_MAX / kRecordSize, SIZE_MAX / 2, SIZE_MAX}) {
        EXPECT_FALSE(block.resize(count)) << count;
        EXPECT_EQ(block.size(), 3u);
        EXPECT_EQ(block.data(), before);
        EXPECT_TRUE(hasMark(block.data()[2], 2));
    }
}

TEST(RecordBlock, MovingHandsOverTheRecords) {
    RecordBlock first;
    ASSERT_TRUE(first.resize(2));
    mark(first.data()[1], 7);
    RecordBlock second(std::move(first));
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(first.data(), nullptr);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(hasMark(second.data()[1], 7));
    RecordBlock third;
    ASSERT_TRUE(third.resize(5));
    // The five records third held are replaced, not added to.
    third = std::move(second);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_TRUE(hasMark(third.data()[1], 7));
    // The block can still grow after being moved from.
    ASSERT_TRUE(first.resize(1));
    EXPECT_TRUE(isBlank(first.data()[0]));
}

} // namespace
} // namespace velstrom
