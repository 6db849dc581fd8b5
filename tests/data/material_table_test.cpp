#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/material_table.h"
#include "tests/data/data_test_support.h"

namespace velstrom {
namespace {

using testing::makeRecord;
using testing::recordBytes;
using testing::slotsOf;

const std::string kBlank(1664, '\0');

MaterialTable tableOf(std::vector<std::string> names) {
    MaterialTable table;
    for (const std::string& name : names) {
        EXPECT_TRUE(appendSlot(table));
        storeSlot(table, table.currentIndex, makeRecord({name}));
    }
    return table;
}

std::vector<std::string> namesOf(const MaterialTable& table) {
    std::vector<std::string> names;
    for (const MaterialRecord& record : slotsOf(table)) {
        names.emplace_back(trimField(fieldBytes(record, 0)));
    }
    return names;
}

TEST(MaterialTable, AnEmptyTableHasOneBlankSlot) {
    MaterialTable table;
    EXPECT_EQ(slotCount(table), 1);
    EXPECT_EQ(recordBytes(readSlot(table, 1)), kBlank);
    EXPECT_EQ(table.currentIndex, 0);
    // Slot 1 of an empty table can be stored into; appending starts the new record blank.
    storeSlot(table, 1, makeRecord({"Draft"}));
    EXPECT_EQ(std::string(trimField(fieldBytes(readSlot(table, 1), 0))), "Draft");
    ASSERT_TRUE(appendSlot(table));
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(table.currentIndex, 1);
    EXPECT_EQ(slotCount(table), 1);
    EXPECT_EQ(recordBytes(readSlot(table, 1)), kBlank);
}

TEST(MaterialTable, SlotsOutsideTheTableReadBlankAndIgnoreStores) {
    MaterialTable table = tableOf({"A", "B", "C"});
    const MaterialRecord lead = makeRecord({"Lead"});
    for (int index : {-1, 0, 4, 1000}) {
        EXPECT_EQ(recordBytes(readSlot(table, index)), kBlank) << index;
        storeSlot(table, index, lead);
        EXPECT_EQ(namesOf(table), (std::vector<std::string>{"A", "B", "C"})) << index;
        EXPECT_EQ(slotCount(table), 3);
    }
    storeSlot(table, 2, lead);
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"A", "Lead", "C"}));
}

TEST(MaterialTable, AppendPutsABlankSlotLastAndMakesItCurrent) {
    MaterialTable table = tableOf({"A", "B"});
    table.currentIndex = 1;
    ASSERT_TRUE(appendSlot(table));
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.currentIndex, 3);
    EXPECT_EQ(recordBytes(readSlot(table, 3)), kBlank);
    EXPECT_EQ(namesOf(table)[1], "B");
}

struct DeleteCase {
    std::vector<std::string> before;
    int current;
    std::vector<std::string> after;
    int currentAfter;
};

TEST(MaterialTable, DeleteMovesTheRestDownAndKeepsCurrentInRange) {
    const DeleteCase cases[] = {
        {{"1", "2", "3", "4", "5"}, 3, {"1", "2", "4", "5"}, 3},
        {{"1", "2", "3", "4", "5"}, 5, {"1", "2", "3", "4"}, 4},
        {{"1", "2", "3", "4", "5"}, 1, {"2", "3", "4", "5"}, 1},
        {{"1", "2"}, 2, {"1"}, 1},
        {{"1"}, 1, {}, 0},
    };
    for (const DeleteCase& c : cases) {
        MaterialTable table = tableOf(c.before);
        table.currentIndex = c.current;
        deleteCurrent(table);
        EXPECT_EQ(namesOf(table), c.after) << c.before.size() << " " << c.current;
        EXPECT_EQ(table.count, static_cast<int>(c.after.size()));
        EXPECT_EQ(table.currentIndex, c.currentAfter);
        EXPECT_EQ(slotCount(table), std::max<int>(1, static_cast<int>(c.after.size())));
        // The vacated slot is blank, whether it remains (the empty table's) or not.
        EXPECT_EQ(recordBytes(readSlot(table, static_cast<int>(c.before.size()))), kBlank);
    }
}

TEST(MaterialTable, DeletingEveryRecordThenAddingStartsFromOneBlankSlot) {
    MaterialTable table = tableOf({"A", "B", "C"});
    table.currentIndex = 2;
    while (table.count > 0) {
        deleteCurrent(table);
    }
    EXPECT_EQ(table.currentIndex, 0);
    EXPECT_EQ(slotCount(table), 1);
    EXPECT_EQ(recordBytes(readSlot(table, 1)), kBlank);
    ASSERT_TRUE(appendSlot(table));
    ASSERT_TRUE(appendSlot(table));
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(recordBytes(readSlot(table, 1)), kBlank);
    EXPECT_EQ(recordBytes(readSlot(table, 2)), kBlank);
}

} // namespace
} // namespace velstrom
