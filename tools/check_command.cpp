#include <algorithm>
#include <cstring>
#include <ostream>
#include <span>

#include "tools/commands.h"
#include "tools/data_file_io.h"

namespace velstrom::datatool {
namespace {

inline constexpr std::size_t kMostBlankNumbersListed = 50;

bool isBlank(const MaterialRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    return bytes[0] == '\0' && std::memcmp(bytes, bytes + 1, kRecordSize - 1) == 0;
}

// The table's order: the 128-byte key compared as unsigned bytes.
bool keyBefore(const MaterialRecord& a, const MaterialRecord& b) {
    return std::memcmp(&a, &b, kKeySize) < 0;
}

} // namespace

int runCheck(const Invocation& invocation, ToolStreams streams) {
    const std::string& dataPath = invocation.operands[0];
    DataFileReader reader;
    std::string reason;
    if (!reader.open(dataPath, reason)) {
        streams.err << "velstrom-data: cannot read " << dataPath << ": " << reason << "\n";
        return kExitRefused;
    }

    // One pass over the records, keeping only the previous key and the first blank numbers.
    std::vector<std::size_t> blanks;
    std::size_t blankCount = 0;
    std::size_t firstOutOfOrder = 0; // the record that sorts before the one ahead of it; 0: none
    MaterialRecord previous{};
    std::size_t number = 0;
    const bool read = reader.eachRun(
        [&](std::span<const MaterialRecord> run) {
            for (std::size_t i = 0; i < run.size(); ++i) {
                const MaterialRecord& record = run[i];
                ++number;
                if (isBlank(record)) {
                    ++blankCount;
                    if (blanks.size() < kMostBlankNumbersListed) {
                        blanks.push_back(number);
                    }
                }
                if (firstOutOfOrder == 0 && number > 1 &&
                    keyBefore(record, i > 0 ? run[i - 1] : previous)) {
                    firstOutOfOrder = number;
                }
            }
            std::memcpy(static_cast<void*>(&previous), &run.back(), kKeySize);
            return true;
        },
        reason);
    if (!read) {
        streams.err << "velstrom-data: cannot read " << dataPath << ": " << reason << "\n";
        return kExitRefused;
    }

    std::ostream& out = streams.out;
    const std::size_t count = reader.recordCount();
    out << dataPath << ": " << count << (count == 1 ? " record" : " records") << " of "
        << kRecordSize << " bytes\n";

    out << "Trailing partial record: ";
    if (reader.trailingBytes() > 0) {
        out << reader.trailingBytes()
            << " bytes (the program says so at its start and keeps the file as it is beside it "
               "at its next save)\n";
    } else {
        out << "none\n";
    }

    out << "Blank records (all NUL bytes): ";
    if (blanks.empty()) {
        out << "none";
    }
    for (std::size_t i = 0; i < blanks.size(); ++i) {
        out << (i > 0 ? ", " : "") << blanks[i];
    }
    if (blankCount > kMostBlankNumbersListed) {
        out << ", ... (" << blankCount << " in all)";
    }
    out << "\n";

    out << "Order: ";
    if (firstOutOfOrder == 0) {
        out << "sorted by name and composition\n";
    } else {
        out << "not sorted: record " << firstOutOfOrder << " sorts before record "
            << firstOutOfOrder - 1 << " (the program sorts the table when it saves a change)\n";
    }
    return kExitSuccess;
}

} // namespace velstrom::datatool
