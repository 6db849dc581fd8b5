#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "data/worker_threads.h"
#include "platform/local_clock.h"
#include "platform/windows1252.h"
#include "tools/commands.h"
#include "tools/data_file_io.h"
#include "tools/report_families.h"
#include "tools/report_page.h"
#include "tools/report_selection.h"
#include "tools/tool_paths.h"

namespace velstrom::datatool {
namespace {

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

// The filter as the records hold text: Windows-1252. A command line speaks UTF-8 on Linux and
// the ANSI code page on Windows; text that is no UTF-8 is taken as Windows-1252 already.
bool filterText(const std::string& given, std::string& text, std::string& problem) {
    const std::size_t first = given.find_first_not_of(" \t");
    const std::string trimmed = given.substr(first, given.find_last_not_of(" \t") - first + 1);
    text.clear();
    for (std::size_t at = 0; at < trimmed.size();) {
        const std::optional<char32_t> character = nextUtf8(trimmed, at);
        if (!character) {
            text = trimmed;
            return true;
        }
        const std::optional<unsigned char> byte = unicodeToWindows1252(*character);
        if (!byte) {
            problem = "the filter holds a character that no record can hold (records are "
                      "Windows-1252)";
            return false;
        }
        text.push_back(static_cast<char>(*byte));
    }
    return true;
}

// The JSON of the chosen materials of one run of the file, made on the worker threads in parts
// of neighbouring materials, each part one piece of the page in the file's order.
void addMaterialsJson(const std::vector<MaterialRecord>& chosen, const ReportHeading& heading,
                      bool listStarted, ReportPagePieces& page) {
    if (chosen.empty()) {
        return;
    }
    // About 700 bytes of JSON a material: parts of a few hundred are worth a thread.
    const int parts = partsFor(chosen.size(), SplitRule{512, 256});
    std::vector<std::string> json(static_cast<std::size_t>(parts));
    runParts(parts, [&](int part) {
        const std::size_t begin = partStart(chosen.size(), parts, part);
        const std::size_t end = partStart(chosen.size(), parts, part + 1);
        std::string& text = json[static_cast<std::size_t>(part)];
        text.reserve((end - begin) * 768);
        for (std::size_t m = begin; m < end; ++m) {
            appendMaterialJson(text, chosen[m], heading, !listStarted && m == 0);
        }
        text.shrink_to_fit();
    });
    for (std::string& text : json) {
        page.addMaterials(std::move(text));
    }
}

// So many chosen materials are made into JSON at once, as the records are read.
constexpr std::size_t kMaterialsPerBatch = 2048;

} // namespace

int runReport(const Invocation& invocation, ToolStreams streams) {
    const std::string& dataPath = invocation.operands[0];
    const std::string& pagePath = invocation.output;
    const bool toStandardOutput = pagePath == "-";

    std::string filterBytes;
    std::string problem;
    if (!invocation.filter.empty() && !filterText(invocation.filter, filterBytes, problem)) {
        streams.err << "velstrom-data: " << problem << ". Nothing written.\n";
        return kExitRefused;
    }
    const MaterialFilter filter(filterBytes);
    if (!toStandardOutput && sameFile(dataPath, pagePath)) {
        streams.err << "velstrom-data: " << pagePath
                    << " is the data file itself; name another file for the page. Nothing "
                       "written.\n";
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
    const auto cannotRead = [&] {
        streams.err << "velstrom-data: cannot read " << dataPath << ": " << reason << "\n";
        return kExitRefused;
    };

    // First the materials are counted, so that a large file's selection can spread over all of
    // it; then they are read again and the chosen ones made into the page.
    std::size_t materials = 0;
    std::size_t matching = 0;
    const auto count = [&](std::span<const MaterialRecord> run) {
        for (const MaterialRecord& record : run) {
            if (!isBlankRecord(record)) {
                ++materials;
                matching += filter.matches(record) ? 1 : 0;
            }
        }
        return true;
    };
    if (!reader.eachRun(count, reason)) {
        return cannotRead();
    }
    const std::size_t blanks = reader.recordCount() - materials;
    const MaterialSelection selection = selectionFor(materials, matching, kReportMaterialLimit);

    ReportHeading heading;
    heading.source = utf8Of(toolPath(dataPath).filename());
    heading.written = writtenNow();
    if (!readFamilies(invocation, dataPath, heading, streams.err)) {
        return kExitRefused;
    }
    heading.leftOut = materials - selection.held();
    heading.selection =
        selectionSentence(selection, windows1252ToUtf8(filterBytes), kReportMaterialLimit);
    if (selection.step > 1) {
        streams.err << "velstrom-data: warning: " << dataPath << " holds " << materials
                    << " materials";
        if (filter.given()) {
            streams.err << ", " << matching << " of them match the filter";
        }
        streams.err << ", more than a page holds (" << kReportMaterialLimit
                    << "); the page holds every " << ordinal(selection.step)
                    << (filter.given() ? " that matches" : "") << " (" << selection.held()
                    << " in all) and says so"
                    << (filter.given() ? "\n" : "; give --filter TEXT to choose them instead\n");
    }

    ReportPagePieces page(heading);
    reader.rewind();
    std::vector<MaterialRecord> chosen;
    chosen.reserve(kMaterialsPerBatch);
    std::size_t matchNumber = 0;
    bool listStarted = false;
    const auto addChosen = [&] {
        addMaterialsJson(chosen, heading, listStarted, page);
        listStarted = listStarted || !chosen.empty();
        chosen.clear();
    };
    const auto choose = [&](std::span<const MaterialRecord> run) {
        for (const MaterialRecord& record : run) {
            if (!isBlankRecord(record) && filter.matches(record) &&
                matchNumber++ % selection.step == 0) {
                chosen.push_back(record);
                if (chosen.size() == kMaterialsPerBatch) {
                    addChosen();
                }
            }
        }
        return true;
    };
    if (!reader.eachRun(choose, reason)) {
        return cannotRead();
    }
    addChosen();
    page.finish();
    const std::vector<ByteRange> pieces = page.ranges();

    if (toStandardOutput) {
        for (const ByteRange& piece : pieces) {
            streams.out.write(static_cast<const char*>(piece.data),
                              static_cast<std::streamsize>(piece.size));
        }
        streams.out.flush();
        if (!streams.out) {
            streams.err << "velstrom-data: cannot write to standard output\n";
            return kExitRefused;
        }
        return kExitSuccess;
    }
    if (!writeWholeFile(pagePath, pieces, reason, LinkHandling::replaceLink)) {
        streams.err << "velstrom-data: cannot write " << pagePath << ": " << reason << "\n";
        return kExitRefused;
    }
    const std::size_t held = selection.held();
    streams.out << "Wrote the report of " << held << (held == 1 ? " material" : " materials")
                << " to " << pagePath;
    if (blanks > 0) {
        streams.out << " (" << blanks << (blanks == 1 ? " blank record" : " blank records")
                    << " left out)";
    }
    streams.out << "\n";
    return kExitSuccess;
}

} // namespace velstrom::datatool
