#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"
#include "tests/data/reference_quicksort.h"
#include "tests/support/sorted_in_place.h"

namespace velstrom {
namespace {

using testing::dataFileBytes;
using testing::makeRecord;
using testing::recordBytes;
using testing::referenceSorted;
using testing::slotsOf;
using testing::sortTable;
using testing::tableOf;

std::vector<MaterialRecord> inOrder(const MaterialTable& table) {
    std::vector<MaterialRecord> records;
    for (std::int32_t position : sortedOrder(table)) {
        records.push_back(readSlot(table, position + 1));
    }
    return records;
}

// Tables with few distinct keys and a serial number in the notes, so that the order of equal
// keys shows.
std::vector<MaterialRecord> generatedTable(std::mt19937& random, int size, int distinctKeys) {
    std::vector<MaterialRecord> records;
    std::uniform_int_distribution<int> key(0, distinctKeys - 1);
    for (int n = 0; n < size; ++n) {
        const int k = key(random);
        records.push_back(
            makeRecord({std::string(1, static_cast<char>('A' + k % 3)), std::to_string(k / 3)}));
        setField(records.back(), 17, "serial " + std::to_string(n));
    }
    return records;
}

TEST(TableSort, EqualKeysEndInTheOrderTheQuicksortGives) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        const int size = round % 97;
        const int distinct = 1 + round % 7;
        const std::vector<MaterialRecord> records = generatedTable(random, size, distinct);
        const std::string expected = dataFileBytes(referenceSorted(records));
        MaterialTable table = tableOf(records);
        ASSERT_EQ(dataFileBytes(inOrder(table)), expected)
            << "size " << size << " keys " << distinct;
        sortTable(table);
        ASSERT_EQ(dataFileBytes(slotsOf(table)), expected)
            << "size " << size << " keys " << distinct;
    }
}

TEST(TableSort, OrderedReversedAndUniformTablesMatchTheQuicksort) {
    std::vector<std::vector<MaterialRecord>> tables(3);
    for (int n = 0; n < 1000; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "%05d", n);
        tables[0].push_back(makeRecord({name}));
        tables[1].insert(tables[1].begin(), makeRecord({name}));
        tables[2].push_back(makeRecord({"same", "same"}));
        setField(tables[2].back(), 17, name);
    }
    for (const auto& records : tables) {
        MaterialTable table = tableOf(records);
        sortTable(table);
        EXPECT_EQ(dataFileBytes(slotsOf(table)), dataFileBytes(referenceSorted(records)));
    }
}

// Larger tables than the cases above, of the kinds users keep: the quicksort's order of equal
// keys holds however deep its passes go on them.
TEST(TableSort, LargeOrdinaryTablesKeepTheQuicksortsOrderOfEqualKeys) {
    std::mt19937 random(20261223);
    struct Case {
        int size;
        int distinctKeys;
    };
    for (const Case c : {Case{60000, 5}, Case{60000, 30000}, Case{60000, 60000}}) {
        const std::vector<MaterialRecord> records = generatedTable(random, c.size, c.distinctKeys);
        MaterialTable table = tableOf(records);
        EXPECT_EQ(dataFileBytes(inOrder(table)), dataFileBytes(referenceSorted(records)))
            << c.size << " records, " << c.distinctKeys << " keys";
    }
}

TEST(TableSort, KeysCompareAsBytesWithoutFoldingCase) {
    MaterialRecord nulPadded = makeRecord({"Brass", "Cu"});
    std::memset(nulPadded.materialName + 5, 0, 59);
    // Each record must come before the next one.
    const std::vector<MaterialRecord> ordered = {
        makeRecord({"", "zzz"}),              // an empty name: all spaces
        makeRecord({"  Titanium"}),           // a leading space before every letter
        makeRecord({"Aluminium", "Al 6061"}), // the same name, ordered by composition
        makeRecord({"Aluminium", "Al 99"}),
        nulPadded, // NUL comes before a space
        makeRecord({"Brass", "Cu"}),
        makeRecord({"Brass2"}), // a longer name that begins with the shorter
        // names alike in their first 30 bytes
        makeRecord({"Stainless steel, austenitic 304"}),
        makeRecord({"Stainless steel, austenitic 316"}),
        // capital letters before small ones
        makeRecord({"Steel"}),
        makeRecord({"steel"}),
        // bytes above 127 compare as unsigned
        makeRecord({"\xc9tain"}),
    };
    std::vector<MaterialRecord> shuffled = ordered;
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        MaterialTable table = tableOf(shuffled);
        sortTable(table);
        ASSERT_EQ(dataFileBytes(slotsOf(table)), dataFileBytes(ordered)) << round;
    }
}

TEST(TableSort, OnlyTheKeyDecidesAndRecordsMoveWhole) {
    MaterialRecord b = makeRecord({"B", "x", "1"});
    MaterialRecord a = makeRecord({"A", "x", "2"});
    std::memset(a.notes, 'n', sizeof a.notes);
    MaterialTable table = tableOf({b, a});
    table.currentIndex = 2;
    sortTable(table);
    EXPECT_EQ(recordBytes(readSlot(table, 1)), recordBytes(a));
    EXPECT_EQ(recordBytes(readSlot(table, 2)), recordBytes(b));
    EXPECT_EQ(table.currentIndex, 2);
    EXPECT_FALSE(table.modified);
}

TEST(TableSort, TablesOfFewerThanTwoRecordsStayAsTheyAre) {
    MaterialTable empty;
    EXPECT_TRUE(sortedOrder(empty).empty());
    sortTable(empty);
    EXPECT_EQ(empty.count, 0);
    MaterialTable one = tableOf({makeRecord({"Only"})});
    EXPECT_EQ(sortedOrder(one), std::vector<std::int32_t>{0});
    sortTable(one);
    EXPECT_EQ(std::string(trimField(fieldBytes(readSlot(one, 1), 0))), "Only");
}

} // namespace
} // namespace velstrom
