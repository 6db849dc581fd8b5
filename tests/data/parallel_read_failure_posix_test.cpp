#include "data/parallel_read.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "tests/data/shared_work_support.h"

namespace velstrom {
namespace {

using testing::numberedRecords;
using testing::readInParts;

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

} // namespace
} // namespace velstrom
