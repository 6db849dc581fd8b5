#include "data/data_file.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>

namespace velstrom {

namespace {

constexpr auto kInUseRetry = std::chrono::milliseconds(25);

std::int64_t offsetOf(std::int32_t n) {
    return static_cast<std::int64_t>(n - 1) * static_cast<std::int64_t>(kRecordSize);
}

std::atomic<int> waitsForDataFile{0};
std::atomic<DataFileWait> dataFileWait{DataFileWait::fewSeconds};

bool stillWaiting(std::chrono::steady_clock::time_point giveUp) {
    switch (dataFileWait.load()) {
    case DataFileWait::untilStopped:
        return true;
    case DataFileWait::stopped:
        return false;
    case DataFileWait::fewSeconds:
        break;
    }
    return std::chrono::steady_clock::now() < giveUp;
}

// Counts a wait for as long as it lasts.
struct CountedWait {
    CountedWait() { ++waitsForDataFile; }
    ~CountedWait() { --waitsForDataFile; }
    CountedWait(const CountedWait&) = delete;
    CountedWait& operator=(const CountedWait&) = delete;
};

} // namespace

std::string dataFileName(const std::string& name) {
    return findNameIgnoringCase(".", name);
}

bool openDataFile(DataFile& data, const std::string& name, FileError& error, MissingFile missing) {
    data.name = name;
    const auto giveUp = std::chrono::steady_clock::now() + kDataFileFewSeconds;
    std::optional<CountedWait> waiting;
    for (;;) {
        error = FileError{};
        data.file = openUnshared(name, error, missing);
        if (data.file.native >= 0) {
            return true;
        }
        if (!error.inUse || !stillWaiting(giveUp)) {
            return false;
        }
        if (!waiting) {
            waiting.emplace();
        }
        std::this_thread::sleep_for(kInUseRetry);
    }
}

bool waitingForDataFile() {
    return waitsForDataFile.load() > 0;
}

void setDataFileWait(DataFileWait wait) {
    dataFileWait.store(wait);
}

void closeDataFile(DataFile& data) {
    closeFile(data.file);
}

std::int32_t recordCount(std::int64_t fileLength) {
    const std::int64_t whole = fileLength / static_cast<std::int64_t>(kRecordSize);
    if (whole <= 0) {
        return 0;
    }
    return whole > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(whole);
}

std::int32_t recordCount(const DataFile& data, FileError& error) {
    return recordCount(fileLength(data.file, error));
}

bool readRecord(const DataFile& data, std::int32_t n, MaterialRecord& record, FileError& error) {
    return readRecords(data, n, 1, &record, error);
}

bool readRecords(const DataFile& data, std::int32_t first, std::size_t count,
                 MaterialRecord* records, FileError& error) {
    if (first < 1) {
        error.reason = "there is no record 0";
        return false;
    }
    const std::size_t bytes = count * kRecordSize;
    const std::size_t got = readAt(data.file, offsetOf(first), records, bytes, error);
    if (error) {
        return false;
    }
    std::memset(reinterpret_cast<char*>(records) + got, 0, bytes - got);
    return true;
}

} // namespace velstrom
