#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "output/clock_text.h"
#include "tools/commands.h"
#include "tools/data_file_io.h"
#include "tools/report_page.h"

namespace velstrom::datatool {
namespace {

bool isBlank(const MaterialRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    return std::all_of(bytes, bytes + kRecordSize, [](char byte) { return byte == '\0'; });
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;
    return std::filesystem::equivalent(a, b, ignored);
}

} // namespace

int runReport(const Invocation& invocation, ToolStreams streams) {
    const std::string& dataPath = invocation.operands[0];
    const std::string& pagePath = invocation.output;
    const bool toStandardOutput = pagePath == "-";

    if (!toStandardOutput && sameFile(dataPath, pagePath)) {
        streams.err << "velstrom-data: " << pagePath
                    << " is the data file itself; name another file for the page. Nothing "
                       "written.\n";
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

    // A blank slot is no material; the program shows it as an empty form.
    std::vector<MaterialRecord> materials;
    std::copy_if(contents.records.begin(), contents.records.end(), std::back_inserter(materials),
                 [](const MaterialRecord& record) { return !isBlank(record); });
    const std::size_t blanks = contents.records.size() - materials.size();

    const ClockTexts clock = readClockTexts();
    const ReportHeading heading{std::filesystem::path(dataPath).filename().string(),
                                clock.date + " at " + clock.time};
    const std::string page = reportPage(materials, heading);

    if (toStandardOutput) {
        streams.out.write(page.data(), static_cast<std::streamsize>(page.size()));
        streams.out.flush();
        if (!streams.out) {
            streams.err << "velstrom-data: cannot write to standard output\n";
            return kExitRefused;
        }
        return kExitSuccess;
    }
    if (!writeWholeFile(pagePath, page, reason)) {
        streams.err << "velstrom-data: cannot write " << pagePath << ": " << reason << "\n";
        return kExitRefused;
    }
    streams.out << "Wrote the report of " << materials.size()
                << (materials.size() == 1 ? " material" : " materials") << " to " << pagePath;
    if (blanks > 0) {
        streams.out << " (" << blanks << (blanks == 1 ? " blank record" : " blank records")
                    << " left out)";
    }
    streams.out << "\n";
    return kExitSuccess;
}

} // namespace velstrom::datatool
