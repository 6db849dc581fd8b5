#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/data_file.h"
#include "tests/data/data_test_support.h"
#include "tests/data/record_writes.h"
#include "tests/support/other_opener.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

using testing::cutAfterRecord;
using testing::makeRecord;
using testing::readFileBytes;
using testing::recordBytes;
using testing::TempFolder;
using testing::writeRecord;
using testing::writeFileBytes;

struct CountCase {
    std::int64_t length;
    std::int32_t records;
};

TEST(DataFile, RecordCountDropsATrailingPartialRecord) {
    const CountCase cases[] = {
        {0, 0}, {1663, 0}, {1664, 1}, {1665, 1}, {3 * 1664 + 100, 3}, {3 * 1664, 3}, {3328 - 1, 1}};
    TempFolder folder;
    for (const CountCase& c : cases) {
        writeFileBytes(folder / "VELSTROM.DAT",
                       std::string(static_cast<std::size_t>(c.length), 'x'));
        DataFile data;
        FileError error;
        ASSERT_TRUE(openDataFile(data, "VELSTROM.DAT", error)) << error.reason;
        EXPECT_EQ(recordCount(data, error), c.records) << c.length;
        closeDataFile(data);
    }
    // Lengths no table can hold stop at the largest 32-bit count.
    EXPECT_EQ(recordCount(std::int64_t{1664} * 0x80000000LL), 0x7fffffff);
    EXPECT_EQ(recordCount(std::int64_t{-5}), 0);
}

TEST(DataFile, AMissingFileIsCreatedEmpty) {
    TempFolder folder;
    DataFile data;
    FileError error;
    ASSERT_TRUE(openDataFile(data, "VELSTROM.DAT", error)) << error.reason;
    EXPECT_TRUE(data.file.writable);
    EXPECT_EQ(recordCount(data, error), 0);
    closeDataFile(data);
    EXPECT_TRUE(std::filesystem::exists(folder / "VELSTROM.DAT"));
    EXPECT_EQ(std::filesystem::file_size(folder / "VELSTROM.DAT"), 0u);
}

TEST(DataFile, ReadsRecordsByNumberWithNulWhereTheFileEnds) {
    TempFolder folder;
    const MaterialRecord first = makeRecord({"Iron", "Fe"});
    const MaterialRecord second = makeRecord({"Gold", "Au"});
    const std::string partial = recordBytes(second).substr(0, 700);
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(first) + partial);
    DataFile data;
    FileError error;
    ASSERT_TRUE(openDataFile(data, "VELSTROM.DAT", error));
    MaterialRecord read{};
    ASSERT_TRUE(readRecord(data, 1, read, error));
    EXPECT_EQ(recordBytes(read), recordBytes(first));
    ASSERT_TRUE(readRecord(data, 2, read, error));
    EXPECT_EQ(recordBytes(read), partial + std::string(1664 - 700, '\0'));
    ASSERT_TRUE(readRecord(data, 5, read, error));
    EXPECT_EQ(recordBytes(read), std::string(1664, '\0'));
    EXPECT_FALSE(readRecord(data, 0, read, error));
    closeDataFile(data);
}

TEST(DataFile, WritesRecordsByNumberAndCutsAfterTheLast) {
    TempFolder folder;
    writeFileBytes(folder / "VELSTROM.DAT", std::string(4 * 1664 + 10, 'o'));
    const MaterialRecord one = makeRecord({"One"});
    const MaterialRecord two = makeRecord({"Two"});
    DataFile data;
    FileError error;
    ASSERT_TRUE(openDataFile(data, "VELSTROM.DAT", error));
    ASSERT_TRUE(writeRecord(data, 2, two, error)) << error.reason;
    ASSERT_TRUE(writeRecord(data, 1, one, error)) << error.reason;
    ASSERT_TRUE(cutAfterRecord(data, 2, error)) << error.reason;
    closeDataFile(data);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), recordBytes(one) + recordBytes(two));

    ASSERT_TRUE(openDataFile(data, "VELSTROM.DAT", error));
    ASSERT_TRUE(cutAfterRecord(data, 0, error));
    closeDataFile(data);
    EXPECT_EQ(std::filesystem::file_size(folder / "VELSTROM.DAT"), 0u);
}

TEST(DataFile, AFileWithoutWriteBitsOpensForReadingOnly) {
    TempFolder folder;
    const MaterialRecord iron = makeRecord({"Iron"});
    writeFileBytes(folder / "VELSTROM.DAT", recordBytes(iron));
    // On Windows the file gets the read-only attribute.
    std::filesystem::permissions(folder / "VELSTROM.DAT", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
    DataFile data;
    FileError error;
    ASSERT_TRUE(openDataFile(data, "VELSTROM.DAT", error)) << error.reason;
    EXPECT_FALSE(data.file.writable);
    MaterialRecord read{};
    ASSERT_TRUE(readRecord(data, 1, read, error));
    EXPECT_EQ(recordBytes(read), recordBytes(iron));
    EXPECT_FALSE(writeRecord(data, 1, makeRecord({"Lead"}), error));
    EXPECT_EQ(error.reason, "the file is read-only");
    closeDataFile(data);
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), recordBytes(iron));
}

TEST(DataFile, ASecondOpenerIsRefusedWhileTheFirstHoldsTheFile) {
    TempFolder folder;
    writeFileBytes(folder / "VELSTROM.DAT", "");
    {
        // Another open in this very process.
        FileError error;
        OpenFile first = openUnshared("VELSTROM.DAT", error);
        ASSERT_GE(first.native, 0) << error.reason;
        OpenFile second = openUnshared("VELSTROM.DAT", error);
        EXPECT_EQ(second.native, -1);
        EXPECT_TRUE(error.inUse);
        EXPECT_EQ(error.reason, "the file is in use by another program");
        closeFile(first);
        error = {};
        OpenFile third = openUnshared("VELSTROM.DAT", error);
        EXPECT_GE(third.native, 0) << error.reason;
        closeFile(third);
    }
    {
        // Another process; the data file gives up after its wait.
        testing::OtherOpener other("VELSTROM.DAT");
        ASSERT_TRUE(other.holding());
        DataFile data;
        FileError error;
        EXPECT_FALSE(openDataFile(data, "VELSTROM.DAT", error));
        EXPECT_TRUE(error.inUse);
    }
    DataFile data;
    FileError error;
    EXPECT_TRUE(openDataFile(data, "VELSTROM.DAT", error)) << error.reason;
    closeDataFile(data);
}

TEST(DataFile, NameIsFoundIgnoringLetterCase) {
    const testing::NameCase cases[] = {
        {{}, "VELSTROM.DAT", "VELSTROM.DAT"},
        {{"velstrom.dat"}, "VELSTROM.DAT", "velstrom.dat"},
        {{"velstrom.dat"}, "Velstrom.dat", "velstrom.dat"},
        {{"VELSTROM.DAT.bak", "XVELSTROM.DAT"}, "Velstrom.dat", "Velstrom.dat"},
    };
    testing::expectNamesFound(cases);
}

} // namespace
} // namespace velstrom
