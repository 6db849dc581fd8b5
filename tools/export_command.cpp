#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "platform/available_memory.h"
#include "tools/commands.h"
#include "tools/csv_records.h"
#include "tools/data_file_io.h"

namespace velstrom::datatool {
namespace {

// What the tool itself needs beside the text it holds for the write.
constexpr std::uint64_t kOwnMemory = 64u << 20;

// The CSV text as it is made, a run of records at a time: straight to standard output, or held
// in pieces for the file's atomic replace, which needs all of it at once. The pieces are of
// their own size, with no room to spare, so the text takes no more memory than its bytes.
class CsvOutput {
  public:
    CsvOutput(std::ostream* stream, std::uint64_t mostHeld) : stream_(stream), most_(mostHeld) {}

    // False when the text can be held no longer.
    bool add(const std::string& text) {
        if (stream_) {
            stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
            return true;
        }
        held_ += text.size();
        if (held_ > most_) {
            return false;
        }
        pieces_.emplace_back(text);
        return true;
    }

    std::vector<ByteRange> ranges() const {
        std::vector<ByteRange> ranges;
        for (const std::string& piece : pieces_) {
            ranges.push_back({piece.data(), piece.size()});
        }
        return ranges;
    }

    std::uint64_t mostHeld() const { return most_; }

  private:
    std::ostream* stream_;
    std::uint64_t most_;
    std::uint64_t held_ = 0;
    std::vector<std::string> pieces_;
};

} // namespace

int runExport(const Invocation& invocation, ToolStreams streams) {
    const std::string& dataPath = invocation.operands[0];
    const std::string& csvPath = invocation.operands[1];
    const bool toStandardOutput = csvPath == "-";

    if (!toStandardOutput && pathExists(csvPath) && !invocation.force) {
        streams.err << "velstrom-data: " << csvPath
                    << " exists; give --force to replace it. Nothing written.\n";
        return kExitRefused;
    }
    DataFileReader reader;
    std::string reason;
    if (!reader.open(dataPath, reason)) {
        streams.err << "velstrom-data: cannot read " << dataPath << ": " << reason << "\n";
        return kExitRefused;
    }
    if (reader.trailingBytes() > 0) {
        streams.err << "velstrom-data: warning: " << dataPath << " ends in a partial record of "
                    << reader.trailingBytes() << " bytes, which is left out\n";
    }

    const std::uint64_t available = availableMemory();
    CsvOutput output(toStandardOutput ? &streams.out : nullptr,
                     available > kOwnMemory ? (available - kOwnMemory) / 8 * 7 : 0);
    std::string text = csvHeaderLine();
    bool held = output.add(text);
    const bool read =
        !held || reader.eachRun(
                     [&](std::span<const MaterialRecord> run) {
                         text.clear();
                         appendCsvRows(text, run.data(), run.size(), invocation.encoding);
                         held = output.add(text);
                         return held;
                     },
                     reason);
    if (!read) {
        streams.err << "velstrom-data: cannot read " << dataPath << ": " << reason << "\n";
        return kExitRefused;
    }
    if (!held) {
        streams.err << "velstrom-data: cannot export " << dataPath << " to " << csvPath
                    << ": its CSV text does not fit in the memory free now ("
                    << (output.mostHeld() >> 20)
                    << " MB), and the file is written only once it is whole; export to standard "
                       "output instead (-), which holds none of it. Nothing written.\n";
        return kExitRefused;
    }

    if (toStandardOutput) {
        streams.out.flush();
        if (!streams.out) {
            streams.err << "velstrom-data: cannot write to standard output\n";
            return kExitRefused;
        }
        return kExitSuccess;
    }
    if (!writeWholeFile(csvPath, output.ranges(), reason)) {
        streams.err << "velstrom-data: cannot write " << csvPath << ": " << reason << "\n";
        return kExitRefused;
    }
    streams.out << "Wrote " << reader.recordCount() << " records to " << csvPath << "\n";
    return kExitSuccess;
}

} // namespace velstrom::datatool
