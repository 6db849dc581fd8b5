#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>

#include "platform/available_memory.h"
#include "tools/commands.h"
#include "tools/csv_records.h"
#include "tools/data_file_io.h"
#include "tools/tool_paths.h"

namespace velstrom::datatool {
namespace {

// Pieces of this size keep the reading quick and its buffer small.
constexpr std::size_t kReadPiece = 1 << 20;

// What the tool itself needs beside the records: its code, buffers and the write.
constexpr std::uint64_t kOwnMemory = 64u << 20;

struct RecordLimit {
    std::size_t most;
    std::string why;
};

// The records the program can keep: a data file holds at most the largest 32-bit count, and
// they must fit in the memory free now, with room left for the rest of the tool and the system.
RecordLimit recordLimit() {
    const std::uint64_t fileMost =
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    const std::uint64_t available = availableMemory();
    const std::uint64_t usable = available > kOwnMemory ? (available - kOwnMemory) / 8 * 7 : 0;
    const std::uint64_t memoryMost = usable / kRecordSize;
    if (memoryMost >= fileMost) {
        return {static_cast<std::size_t>(fileMost), " fit in a data file"};
    }
    return {static_cast<std::size_t>(memoryMost), " of " + std::to_string(kRecordSize) +
                                                      " bytes fit in the memory free now (" +
                                                      std::to_string(usable >> 20) + " MB)"};
}

// Feeds the text to the reader as it arrives. False, with the reason, when it cannot be read.
bool readInto(std::istream& stream, CsvRecordReader& reader, std::string& reason) {
    const std::unique_ptr<char[]> piece(new char[kReadPiece]);
    while (stream) {
        stream.read(piece.get(), static_cast<std::streamsize>(kReadPiece));
        const std::streamsize got = stream.gcount();
        if (got > 0) {
            reader.read({piece.get(), static_cast<std::size_t>(got)});
        }
    }
    if (stream.bad()) {
        reason = "reading failed";
        return false;
    }
    return true;
}

bool readCsv(const std::string& path, std::istream& standardInput, CsvRecordReader& reader,
             std::string& reason) {
    if (path == "-") {
        return readInto(standardInput, reader, reason);
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(toolPath(path), ignored)) {
        reason = "Is a folder";
        return false;
    }
    std::ifstream file(toolPath(path), std::ios::binary);
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    return readInto(file, reader, reason);
}

} // namespace

int runImport(const Invocation& invocation, ToolStreams streams) {
    const std::string& csvPath = invocation.operands[0];
    const std::string& dataPath = invocation.operands[1];
    const std::string csvName = csvPath == "-" ? "<stdin>" : csvPath;

    if (pathExists(dataPath) && !invocation.force) {
        streams.err << "velstrom-data: " << dataPath
                    << " exists; give --force to replace it. Nothing written.\n";
        return kExitRefused;
    }
    RecordLimit limit = recordLimit();
    CsvRecordReader reader(invocation.encoding, limit.most, std::move(limit.why));
    std::string reason;
    if (!readCsv(csvPath, streams.in, reader, reason)) {
        streams.err << "velstrom-data: cannot read " << csvName << ": " << reason << "\n";
        return kExitRefused;
    }

    std::vector<CsvFault> faults;
    std::size_t faultCount = 0;
    if (!reader.finish(faults, faultCount)) {
        for (const CsvFault& fault : faults) {
            streams.err << csvName << ":" << fault.position.line << ":" << fault.position.column
                        << ": " << fault.reason << "\n";
        }
        if (faultCount > faults.size()) {
            streams.err << "velstrom-data: " << faultCount - faults.size()
                        << " more faults not shown\n";
        }
        streams.err << "velstrom-data: " << csvName << " refused; nothing written\n";
        return kExitRefused;
    }

    const RecordBlock& records = reader.records();
    const std::string_view image(reinterpret_cast<const char*>(records.data()),
                                 records.size() * kRecordSize);
    if (!writeWholeFile(dataPath, image, reason)) {
        streams.err << "velstrom-data: cannot write " << dataPath << ": " << reason << "\n";
        return kExitRefused;
    }
    streams.out << "Wrote " << records.size() << " records to " << dataPath << "\n";
    return kExitSuccess;
}

} // namespace velstrom::datatool
