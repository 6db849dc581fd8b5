#include "tools/data_file_io.h"
#include "tools/tool_paths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <system_error>

namespace velstrom::datatool {
namespace {

// 4 MB a read: as fast as one large read (the program's load splits no smaller), and small.
constexpr std::size_t kRecordsPerRead = 2520;

} // namespace

bool pathExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::symlink_status(toolPath(path), ignored).type() !=
           std::filesystem::file_type::not_found;
}

DataFileReader::~DataFileReader() {
    if (opened_) {
        closeDataFile(data_);
    }
}

bool DataFileReader::open(const std::string& path, std::string& reason) {
    // Opening would create a missing file, and a folder is no data file.
    std::error_code status;
    const std::filesystem::file_status kind = std::filesystem::status(toolPath(path), status);
    if (kind.type() == std::filesystem::file_type::not_found) {
        reason = "No such file";
        return false;
    }
    if (status) {
        reason = status.message();
        return false;
    }
    if (kind.type() == std::filesystem::file_type::directory) {
        reason = "Is a folder, not a data file";
        return false;
    }

    FileError error;
    if (!openDataFile(data_, path, error)) {
        reason = error.reason;
        return false;
    }
    opened_ = true;
    const std::int64_t length = fileLength(data_.file, error);
    if (error) {
        reason = error.reason;
        return false;
    }
    const std::int64_t whole = length / static_cast<std::int64_t>(kRecordSize);
    const std::int64_t most = std::numeric_limits<std::int32_t>::max();
    if (whole > most) {
        reason = "it holds more records than the program can keep (" + std::to_string(whole) +
                 " records of " + std::to_string(kRecordSize) + " bytes; at most " +
                 std::to_string(most) + ")";
        return false;
    }
    count_ = static_cast<std::size_t>(whole);
    trailing_ = length - whole * static_cast<std::int64_t>(kRecordSize);
    next_ = 0;
    if (!buffer_.resize(std::min(count_, kRecordsPerRead))) {
        reason = "there is not enough memory to read it";
        return false;
    }
    return true;
}

bool DataFileReader::next(std::span<const MaterialRecord>& records, std::string& reason) {
    const std::size_t count = std::min(kRecordsPerRead, count_ - next_);
    records = {};
    if (count == 0) {
        return true;
    }
    FileError error;
    if (!readRecords(data_, static_cast<std::int32_t>(next_ + 1), count, buffer_.data(), error)) {
        reason = error.reason;
        return false;
    }
    next_ += count;
    records = {buffer_.data(), count};
    return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason,
                    LinkHandling links) {
    const std::array<ByteRange, 1> pieces{{{bytes.data(), bytes.size()}}};
    return writeWholeFile(path, pieces, reason, links);
}

bool writeWholeFile(const std::string& path, std::span<const ByteRange> pieces, std::string& reason,
                    LinkHandling links) {
    FileError error;
    if (!replaceFileAtomically(path, pieces, error, links)) {
        reason = error.reason;
        return false;
    }
    return true;
}

} // namespace velstrom::datatool
