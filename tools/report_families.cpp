#include "tools/report_families.h"
#include "tools/tool_paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "tools/csv_reader.h"
#include "tools/source_text.h"

namespace velstrom::datatool {
namespace {

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A cell's text, its doubled quotes made single, less the spaces around it.
std::string cellText(const std::u32string& text, const CsvCell& cell) {
    std::string out;
    for (std::size_t i = cell.contentBegin; i < cell.contentEnd; ++i) {
        appendUtf8(out, text[i]);
        if (cell.quoted && text[i] == U'"' && i + 1 < cell.contentEnd && text[i + 1] == U'"') {
            ++i;
        }
    }
    const auto first = out.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

bool knownFamily(const std::string& key) {
    return std::find(std::begin(kFamilyKeys), std::end(kFamilyKeys), key) != std::end(kFamilyKeys);
}

} // namespace

std::optional<std::string> familiesFileBeside(const std::string& dataPath) {
    std::filesystem::path folder = toolPath(dataPath).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    const std::string wanted = asciiLower(kFamiliesFileName);
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = utf8Of(entry.path().filename());
        if (asciiLower(name) == wanted) {
            found.push_back(name);
        }
    }
    if (found.empty()) {
        return std::nullopt;
    }
    // Two names that differ only in case: the one spelt as the program spells it, else the
    // first by bytes, so that the choice does not depend on the folder's order.
    std::sort(found.begin(), found.end());
    const auto exact = std::find(found.begin(), found.end(), std::string(kFamiliesFileName));
    return utf8Of(folder / toolPath(exact != found.end() ? *exact : found.front()));
}

bool readMaterialFamilies(const std::string& path, MaterialFamilies& families,
                          std::string& reason) {
    std::error_code status;
    if (std::filesystem::is_directory(toolPath(path), status)) {
        reason = "Is a folder, not a CSV file";
        return false;
    }
    std::ifstream file(toolPath(path), std::ios::binary);
    if (!file) {
        reason =
            std::filesystem::exists(toolPath(path), status) ? "cannot be opened" : "No such file";
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // A spreadsheet on Windows may save the file in Windows-1252 rather than UTF-8.
    DecodeFailure decodeFailure;
    std::optional<SourceText> source = decodeSource(bytes.str(), TextEncoding::utf8, decodeFailure);
    if (!source) {
        DecodeFailure ignored;
        source = decodeSource(bytes.str(), TextEncoding::windows1252, ignored);
    }
    if (!source) {
        reason =
            "line " + std::to_string(decodeFailure.position.line) + ": " + decodeFailure.reason;
        return false;
    }
    const std::u32string& text = source->characters();
    std::vector<CsvRow> rows;
    CsvSyntaxError syntax;
    if (!readCsvRows(text, rows, syntax)) {
        reason =
            "line " + std::to_string(source->positionOf(syntax.offset).line) + ": " + syntax.reason;
        return false;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        if (row.cells.empty()) {
            continue;
        }
        const std::string line =
            path + ":" + std::to_string(source->positionOf(row.cells.front().start).line) + ": ";
        if (row.cells.size() == 1 && cellText(text, row.cells[0]).empty()) {
            continue; // an empty line
        }
        if (row.cells.size() < 2) {
            families.warnings.push_back(line + "no family after the name; left out");
            continue;
        }
        const std::string name = cellText(text, row.cells[0]);
        const std::string family = asciiLower(cellText(text, row.cells[1]));
        if (r == 0 && name == "materialName") {
            continue; // the header
        }
        if (!knownFamily(family)) {
            families.warnings.push_back(line + "unknown family '" + family +
                                        "' (metals, polymers, ceramics, glasses, composites, "
                                        "natural, foams or elastomers); left out");
            continue;
        }
        families.byName[name] = family;
    }
    return true;
}

} // namespace velstrom::datatool
