#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "platform/local_clock.h"
#include "tools/commands.h"
#include "tools/data_file_io.h"
#include "tools/report_families.h"
#include "tools/report_page.h"
#include "tools/tool_paths.h"

namespace velstrom::datatool {
namespace {

bool isBlank(const MaterialRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    return std::all_of(bytes, bytes + kRecordSize, [](char byte) { return byte == '\0'; });
}

// The page is ours, not a datasheet: its date is ISO 8601, which no reader takes month-first.
std::string writtenNow() {
    std::tm local{};
    if (!localTimeOf(std::time(nullptr), local)) {
        return "at an unknown time";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

// A link of the page's name is replaced by the page, as the program's HTML save does, so only
// the page's own name itself can be the data file.
bool sameFile(const std::string& data, const std::string& page) {
    std::error_code ignored;
    if (std::filesystem::is_symlink(toolPath(page), ignored)) {
        return false;
    }
    return std::filesystem::equivalent(toolPath(data), toolPath(page), ignored);
}

// The families named on the command line, else those beside the data file. False only when
// the named file cannot be read; a file beside that cannot be read is a warning.
bool readFamilies(const Invocation& invocation, const std::string& dataPath, ReportHeading& heading,
                  std::ostream& err) {
    const bool named = !invocation.families.empty();
    const std::optional<std::string> path =
        named ? std::optional<std::string>(invocation.families) : familiesFileBeside(dataPath);
    if (!path) {
        return true;
    }
    MaterialFamilies families;
    std::string reason;
    if (!readMaterialFamilies(*path, families, reason)) {
        if (named) {
            err << "velstrom-data: cannot read the families file " << *path << ": " << reason
                << ". Nothing written.\n";
            return false;
        }
        err << "velstrom-data: warning: cannot read the families file " << *path << ": " << reason
            << "; every material is unassigned\n";
        return true;
    }
    for (const std::string& warning : families.warnings) {
        err << "velstrom-data: warning: " << warning << "\n";
    }
    heading.familiesSource = utf8Of(toolPath(*path).filename());
    heading.families = std::move(families.byName);
    return true;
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

    ReportHeading heading;
    heading.source = utf8Of(toolPath(dataPath).filename());
    heading.written = writtenNow();
    if (!readFamilies(invocation, dataPath, heading, streams.err)) {
        return kExitRefused;
    }
    if (materials.size() > kReportMaterialLimit) {
        heading.leftOut = materials.size() - kReportMaterialLimit;
        materials.resize(kReportMaterialLimit);
        streams.err << "velstrom-data: warning: " << dataPath << " holds "
                    << materials.size() + heading.leftOut << " materials; the page holds the "
                    << "first " << kReportMaterialLimit << " of them and says so, "
                    << heading.leftOut << " are left out\n";
    }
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
    if (!writeWholeFile(pagePath, page, reason, LinkHandling::replaceLink)) {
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
