/*
 * Checks the counts reported while a file is written, first as bytes through WriteProgressWatch
 * and then as records through SaveProgress. A watch hears the writes of the thread that made it
 * while it exists. saveTableTellingProgress sets the number of records to write and the number
 * written, and both must agree at the end of a save.
 */
#include "data/save_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_access.h"
#include "platform/write_progress.h"
#include "tests/data/data_test_support.h"
#include "tests/data/save_test_support.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

using testing::readFileBytes;
using testing::TempFolder;
using testing::writeFileBytes;

// A large file in one piece (a sorted table) and one of many small pieces (an unsorted one) are
// both told while they are written, in rising counts that end at the whole file.
TEST(WriteProgress, AWatchHearsTheBytesOfItsThreadRiseToTheWholeFile) {
    TempFolder folder;
    const std::string big(40u << 20, 'x');
    std::vector<ByteRange> small; // records one by one
    for (std::size_t at = 0; at < big.size(); at += kRecordSize) {
        // The last piece is cut to what is left, in case 40 MiB is not a whole number of records.
        small.push_back({big.data() + at, std::min<std::size_t>(kRecordSize, big.size() - at)});
    }
    const std::vector<ByteRange> whole = {{big.data(), big.size()}};
    // The cast gives both pointers the same type, without which the list's type could not be
    // deduced.
    for (const std::vector<ByteRange>* pieces :
         {&whole, static_cast<const std::vector<ByteRange>*>(&small)}) {
        std::vector<std::uint64_t> heard;
        {
            WriteProgressWatch watch([&](std::uint64_t written) { heard.push_back(written); });
            // Another thread's writes are not this watch's.
            std::thread other([&] {
                FileError error;
                replaceFileAtomically((folder / "other").string(), whole, error);
            });
            // The other thread writes just as many bytes and finishes first. Were its counts heard
            // too, they would reach 41943040 and then start again from a low number, and the order
            // check below would fail.
            other.join();
            FileError error;
            ASSERT_TRUE(replaceFileAtomically((folder / "file").string(), *pieces, error))
                << error.reason;
        }
        ASSERT_GE(heard.size(), 4u) << "told while it was written, not only at the end";
        EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
        EXPECT_EQ(heard.back(), big.size());
        EXPECT_EQ(readFileBytes(folder / "file").size(), big.size());
    }
}

TEST(SaveProgress, CountsTheRecordsOfTheTableUpToAllOfThem) {
    TempFolder folder;
    writeFileBytes(folder / kDataFileReadName, testing::recordsNamed({"Zinc", "Brass", "Tin"}));
    MaterialTable table;
    testing::loadAndAdd(table);
    SaveProgress progress;
    const SaveOutcome outcome = saveTableTellingProgress(table, progress);
    ASSERT_TRUE(outcome.written) << outcome.message;
    // Three records are loaded and one is added, which makes four.
    EXPECT_EQ(progress.recordsToWrite.load(), 4);
    EXPECT_EQ(progress.recordsWritten.load(), 4);
    EXPECT_EQ(readFileBytes(folder / kDataFileReadName).substr(0, 5), "Added");
}

TEST(SaveProgress, AnUnchangedTableHasNothingToWrite) {
    TempFolder folder;
    writeFileBytes(folder / kDataFileReadName, testing::recordsNamed({"Zinc", "Brass"}));
    MaterialTable table;
    loadTable(table);
    SaveProgress progress;
    // A stale count from an earlier save, to show that the call resets it even when there is
    // nothing to write.
    progress.recordsWritten = 7;
    saveTableTellingProgress(table, progress);
    EXPECT_EQ(progress.recordsToWrite.load(), 0);
    EXPECT_EQ(progress.recordsWritten.load(), 0);
    // Zinc still stands before Brass: the file was not rewritten, as that would have put the
    // records in order of name.
    EXPECT_EQ(readFileBytes(folder / kDataFileReadName), testing::recordsNamed({"Zinc", "Brass"}));
}

} // namespace
} // namespace velstrom
