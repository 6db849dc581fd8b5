#include <algorithm>
#include <cstring>
#include <ostream>

#include "tools/commands.h"
#include "tools/data_file_io.h"

namespace velstrom::datatool {
namespace {

inline constexpr std::size_t kMostBlankNumbersListed = 50;

bool isBlank(const MaterialRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    return std::all_of(bytes, bytes + kRecordSize, [](char byte) { return byte == '\0'; });
}

// The table's order: the 128-byte key compared as unsigned bytes.
bool keyBefore(const MaterialRecord& a, const MaterialRecord& b) {
    return std::memcmp(&a, &b, kKeySize) < 0;
}

} // namespace

int runCheck(const Invocation& invocation, ToolStreams streams) {
    const std::string& dataPath = invocation.operands[0];
    DataFileContents contents;
    std::string reason;
    if (!readDataFile(dataPath, contents, reason)) {
        streams.err << "velstrom-data: cannot read " << dataPath << ": " << reason << "\n";
        return kExitRefused;
    }
    const std::vector<MaterialRecord>& records = contents.records;
    std::ostream& out = streams.out;

    out << dataPath << ": " << records.size() << (records.size() == 1 ? " record" : " records")
        << " of " << kRecordSize << " bytes\n";

    out << "Trailing partial record: ";
    if (contents.trailingBytes > 0) {
        out << contents.trailingBytes
            << " bytes (the program says so at its start and keeps the file as it is beside it "
               "at its next save)\n";
    } else {
        out << "none\n";
    }

    std::vector<std::size_t> blanks;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (isBlank(records[i])) {
            blanks.push_back(i + 1);
        }
    }
    out << "Blank records (all NUL bytes): ";
    if (blanks.empty()) {
        out << "none";
    }
    for (std::size_t i = 0; i < blanks.size() && i < kMostBlankNumbersListed; ++i) {
        out << (i > 0 ? ", " : "") << blanks[i];
    }
    if (blanks.size() > kMostBlankNumbersListed) {
        out << ", ... (" << blanks.size() << " in all)";
    }
    out << "\n";

    out << "Order: ";
    const auto firstOutOfOrder = std::adjacent_find(
        records.begin(), records.end(),
        [](const MaterialRecord& a, const MaterialRecord& b) { return keyBefore(b, a); });
    if (firstOutOfOrder == records.end()) {
        out << "sorted by name and composition\n";
    } else {
        const auto number = static_cast<std::size_t>(firstOutOfOrder - records.begin()) + 2;
        out << "not sorted: record " << number << " sorts before record " << number - 1
            << " (the program sorts the table when it saves a change)\n";
    }
    return kExitSuccess;
}

} // namespace velstrom::datatool
