#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

// The sample's figures and where each comes from: every number in sample/materials.csv has its
// published table in sample/sources.csv, every table is cited in full in sample/source-keys.csv,
// and the sample's README lists them value by value.
namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

using CsvTable = std::vector<std::vector<std::string>>;

// CSV rows as RFC 4180 has them, read here without the data tool's own reader.
CsvTable parsedCsv(const std::string& text) {
    CsvTable rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    bool rowStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        rowStarted = true;
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
            rowStarted = false;
        } else {
            cell += c;
        }
    }
    if (rowStarted) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

fs::path sampleFolder() {
    return fs::path(VELSTROM_SAMPLE_CSV).parent_path();
}

// A sample table as rows of named cells, after checking that its header is the one expected.
std::vector<std::map<std::string, std::string>>
sampleTable(const std::string& file, const std::vector<std::string>& header) {
    const CsvTable rows = parsedCsv(readFileBytes(sampleFolder() / file));
    std::vector<std::map<std::string, std::string>> table;
    EXPECT_FALSE(rows.empty()) << file;
    if (rows.empty()) {
        return table;
    }
    for (const std::string& column : header) {
        EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), column), rows[0].end())
            << file << " has no column " << column;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << file << " row " << r + 1;
        std::map<std::string, std::string> named;
        for (std::size_t c = 0; c < rows[r].size() && c < rows[0].size(); ++c) {
            named[rows[0][c]] = rows[r][c];
        }
        table.push_back(std::move(named));
    }
    return table;
}

const std::vector<std::string> kProperties = {
    "costFactor",          "youngsModulus",   "density",
    "yieldStrength",       "tensileStrength", "electricalConductivity",
    "thermalConductivity", "meltingPoint"};

std::vector<std::map<std::string, std::string>> materials() {
    std::vector<std::string> header = {"materialName"};
    header.insert(header.end(), kProperties.begin(), kProperties.end());
    return sampleTable("materials.csv", header);
}

std::vector<std::map<std::string, std::string>> sources() {
    return sampleTable("sources.csv",
                       {"materialName", "property", "value", "source", "basis", "checked"});
}

std::map<std::string, std::string> citations() {
    std::map<std::string, std::string> cited;
    for (auto& row : sampleTable("source-keys.csv", {"source", "citation"})) {
        EXPECT_FALSE(cited.contains(row["source"])) << row["source"] << " twice";
        cited[row["source"]] = row["citation"];
    }
    return cited;
}

TEST(SampleSources, EveryValueHasItsSourceAndEverySourceItsValue) {
    std::map<std::pair<std::string, std::string>, std::string> values;
    for (auto& material : materials()) {
        for (const std::string& property : kProperties) {
            values[{material["materialName"], property}] = material[property];
        }
    }
    ASSERT_FALSE(values.empty());
    std::map<std::pair<std::string, std::string>, int> sourced;
    for (auto& source : sources()) {
        const std::pair<std::string, std::string> at = {source["materialName"], source["property"]};
        SCOPED_TRACE(at.first + " " + at.second);
        ++sourced[at];
        const auto value = values.find(at);
        ASSERT_NE(value, values.end()) << "a source for no material or no such property";
        // A source stands for the figure in the sample, never for an n/a.
        EXPECT_EQ(source["value"], value->second);
        EXPECT_NE(source["value"], "n/a");
        EXPECT_FALSE(source["source"].empty());
        EXPECT_TRUE(source["checked"] == "read" || source["checked"] == "recalled")
            << source["checked"];
    }
    for (const auto& [at, value] : values) {
        if (value != "n/a") {
            EXPECT_EQ(sourced[at], 1)
                << at.first << " " << at.second << " = " << value << " needs exactly one source";
        }
    }
}

TEST(SampleSources, EverySourceIsCitedInFullAndEveryCitationIsUsed) {
    const std::map<std::string, std::string> cited = citations();
    ASSERT_FALSE(cited.empty());
    std::set<std::string> used;
    for (auto& source : sources()) {
        used.insert(source["source"]);
        EXPECT_TRUE(cited.contains(source["source"])) << source["source"] << " is not cited";
    }
    // A full citation names its work, its publisher, its year and the table in it.
    const std::regex year("\\b(19|20)[0-9][0-9]\\b");
    const std::regex whereInTheWork("(Table|Appendix|Section|table|article)");
    for (const auto& [key, citation] : cited) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(used.contains(key)) << "cited but never used";
        EXPECT_TRUE(std::regex_search(citation, year)) << citation;
        EXPECT_TRUE(std::regex_search(citation, whereInTheWork)) << citation;
        EXPECT_GT(citation.size(), 60u) << citation;
    }
}

TEST(SampleSources, TheReadmeListsEveryValueWithItsSource) {
    const std::string readme = readFileBytes(sampleFolder() / "README.md");
    for (auto& source : sources()) {
        const std::string row = "| " + source["materialName"] + " | " + source["property"] + " | " +
                                source["value"] + " | " + source["source"] + " |";
        EXPECT_NE(readme.find(row), std::string::npos) << row;
    }
    for (const auto& [key, citation] : citations()) {
        EXPECT_NE(readme.find("| " + key + " | " + citation + " |"), std::string::npos) << key;
    }
}

// A material without a single figure has no point on any chart and no place in any ranking.
TEST(SampleSources, EveryMaterialHasAFigure) {
    const auto table = materials();
    ASSERT_FALSE(table.empty());
    for (auto material : table) {
        EXPECT_TRUE(
            std::any_of(kProperties.begin(), kProperties.end(),
                        [&](const std::string& property) { return material[property] != "n/a"; }))
            << material["materialName"] << " has no figure";
    }
}

TEST(SampleSources, EveryFamilyHoldsAtLeastFiveMaterials) {
    std::map<std::string, int> members;
    for (auto& row : sampleTable("VELSTROM-families.csv", {"materialName", "family"})) {
        ++members[row["family"]];
    }
    for (const std::string family : {"metals", "polymers", "ceramics", "glasses", "composites",
                                     "natural", "foams", "elastomers"}) {
        EXPECT_GE(members[family], 5) << family;
    }
}

} // namespace
} // namespace velstrom::testing
