#include "tools/data_file_io.h"
#include "tools/tool_paths.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "data/data_file.h"
#include "platform/file_access.h"

namespace velstrom::datatool {

bool pathExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::symlink_status(toolPath(path), ignored).type() !=
           std::filesystem::file_type::not_found;
}

bool readDataFile(const std::string& path, DataFileContents& contents, std::string& reason) {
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

    DataFile data;
    FileError error;
    if (!openDataFile(data, path, error)) {
        reason = error.reason;
        return false;
    }
    const std::int64_t length = fileLength(data.file, error);
    if (!error) {
        const std::int32_t count = recordCount(length);
        contents.records.assign(static_cast<std::size_t>(count), blankRecord());
        contents.trailingBytes = length - static_cast<std::int64_t>(count) * kRecordSize;
        if (count > 0) {
            readRecords(data, 1, contents.records.size(), contents.records.data(), error);
        }
    }
    closeDataFile(data);
    if (error) {
        reason = error.reason;
        return false;
    }
    return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason,
                    LinkHandling links) {
    const std::array<ByteRange, 1> pieces{{{bytes.data(), bytes.size()}}};
    FileError error;
    if (!replaceFileAtomically(path, pieces, error, links)) {
        reason = error.reason;
        return false;
    }
    return true;
}

} // namespace velstrom::datatool
