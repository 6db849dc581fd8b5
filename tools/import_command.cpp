#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "tools/commands.h"
#include "tools/csv_records.h"
#include "tools/data_file_io.h"
#include "tools/tool_paths.h"

namespace velstrom::datatool {
namespace {

bool readText(const std::string& path, std::istream& standardInput, std::string& bytes,
              std::string& reason) {
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(standardInput), {});
        if (standardInput.bad()) {
            reason = "reading failed";
            return false;
        }
        return true;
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
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    if (file.bad()) {
        reason = "reading failed";
        return false;
    }
    return true;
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
    std::string bytes;
    std::string reason;
    if (!readText(csvPath, streams.in, bytes, reason)) {
        streams.err << "velstrom-data: cannot read " << csvName << ": " << reason << "\n";
        return kExitRefused;
    }

    std::vector<MaterialRecord> records;
    std::vector<CsvFault> faults;
    std::size_t faultCount = 0;
    if (!recordsFromCsv(bytes, invocation.encoding, records, faults, faultCount)) {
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
