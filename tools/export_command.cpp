#include <ostream>

#include "tools/commands.h"
#include "tools/csv_records.h"
#include "tools/data_file_io.h"

namespace velstrom::datatool {

int runExport(const Invocation& invocation, ToolStreams streams) {
    const std::string& dataPath = invocation.operands[0];
    const std::string& csvPath = invocation.operands[1];
    const bool toStandardOutput = csvPath == "-";

    if (!toStandardOutput && pathExists(csvPath) && !invocation.force) {
        streams.err << "velstrom-data: " << csvPath
                    << " exists; give --force to replace it. Nothing written.\n";
        return kExitRefused;
    }
    DataFileContents contents;
    std::string reason;
    if (!readDataFile(dataPath, contents, reason)) {
        streams.err << "velstrom-data: cannot read " << dataPath << ": " << reason << "\n";
        return kExitRefused;
    }
    if (contents.trailingBytes > 0) {
        streams.err << "velstrom-data: warning: " << dataPath << " ends in a partial record of "
                    << contents.trailingBytes << " bytes, which is left out\n";
    }

    const std::string csv = csvForRecords(contents.records, invocation.encoding);
    if (toStandardOutput) {
        streams.out.write(csv.data(), static_cast<std::streamsize>(csv.size()));
        streams.out.flush();
        if (!streams.out) {
            streams.err << "velstrom-data: cannot write to standard output\n";
            return kExitRefused;
        }
        return kExitSuccess;
    }
    if (!writeWholeFile(csvPath, csv, reason)) {
        streams.err << "velstrom-data: cannot write " << csvPath << ": " << reason << "\n";
        return kExitRefused;
    }
    streams.out << "Wrote " << contents.records.size() << " records to " << csvPath << "\n";
    return kExitSuccess;
}

} // namespace velstrom::datatool
