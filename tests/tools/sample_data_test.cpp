#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/material_record.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"

namespace velstrom::testing {
namespace {

// Rows of CSV text counted without the tool's reader: line breaks outside quotes.
std::size_t rowsOutsideQuotes(const std::string& csv) {
    std::size_t rows = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        if (csv[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && csv[i] == '\n') {
            ++rows;
        }
    }
    return rows;
}

TEST(SampleData, TheBuiltFileHoldsEveryRowOfTheCsvWhole) {
    const std::string csv = readFileBytes(VELSTROM_SAMPLE_CSV);
    const std::string data = readFileBytes(VELSTROM_SAMPLE_DATA);
    const std::size_t records = rowsOutsideQuotes(csv) - 1;
    EXPECT_GE(records, 40u);
    EXPECT_EQ(data.size(), records * kRecordSize);

    // The import refuses any value that does not fit, so a fresh import must succeed and give
    // the same bytes as the build did.
    TempFolder folder;
    const ToolRun run = runTool({"import", VELSTROM_SAMPLE_CSV, "fresh.dat"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFileBytes("fresh.dat"), data);
}

TEST(SampleData, EveryRecordIsFilledInForAStudent) {
    const std::string data = readFileBytes(VELSTROM_SAMPLE_DATA);
    ASSERT_EQ(data.size() % kRecordSize, 0u);
    for (std::size_t offset = 0; offset < data.size(); offset += kRecordSize) {
        const std::string_view record(data.data() + offset, kRecordSize);
        const std::string name(trimField(record.substr(0, 64)));
        SCOPED_TRACE(name);
        EXPECT_EQ(record.find('\0'), std::string_view::npos);
        for (const FieldLayout& field : kFieldLayout) {
            EXPECT_FALSE(trimField(record.substr(field.offset, field.width)).empty()) << field.name;
        }
        const std::string_view notes = record.substr(640);
        EXPECT_NE(notes.find("not design allowables"), std::string_view::npos);
        EXPECT_NE(notes.find("Sources: "), std::string_view::npos);
        // Line breaks in the notes are CR LF, as the form's notes box makes them.
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (notes[i] == '\n') {
                EXPECT_TRUE(i > 0 && notes[i - 1] == '\r');
            }
            if (notes[i] == '\r') {
                EXPECT_TRUE(i + 1 < notes.size() && notes[i + 1] == '\n');
            }
        }
    }
}

TEST(SampleData, TheFileIsInTheProgramsSortedOrder) {
    // A first run browses the materials alphabetically, as after any save.
    const ToolRun run = runTool({"check", VELSTROM_SAMPLE_DATA});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Order: sorted"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Blank records (all NUL bytes): none"), std::string::npos);
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return lower;
}

// The sample's records by name, each with its family from the families file beside it.
struct SampleMaterial {
    std::string record;
    std::string family;
};

std::map<std::string, SampleMaterial> sampleMaterials() {
    std::map<std::string, SampleMaterial> materials;
    const std::string data = readFileBytes(VELSTROM_SAMPLE_DATA);
    for (std::size_t offset = 0; offset < data.size(); offset += kRecordSize) {
        const std::string record = data.substr(offset, kRecordSize);
        materials[std::string(trimField(std::string_view(record).substr(0, 64)))].record = record;
    }
    std::istringstream lines(readFileBytes(
        std::filesystem::path(VELSTROM_SAMPLE_DATA).parent_path() / "VELSTROM-families.csv"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "materialName,family\r");
    while (std::getline(lines, line)) {
        line.pop_back(); // CR
        const std::size_t comma = line.rfind(',');
        std::string name = line.substr(0, comma);
        if (name.size() > 1 && name.front() == '"') {
            name = name.substr(1, name.size() - 2);
        }
        EXPECT_TRUE(materials.contains(name)) << name;
        EXPECT_TRUE(materials[name].family.empty()) << name << " twice";
        materials[name].family = line.substr(comma + 1);
    }
    return materials;
}

TEST(SampleData, FindingSteelStopsAtSteelsAndNotAtEveryRecord) {
    std::size_t withSteel = 0;
    std::size_t records = 0;
    for (const auto& [name, material] : sampleMaterials()) {
        ++records;
        const std::string text = lowered(material.record);
        // What the cost factor is relative to is said once, in the README and the guide.
        EXPECT_EQ(text.find("relative to mild steel"), std::string::npos) << name;
        withSteel += text.find("steel") != std::string::npos ? 1 : 0;
    }
    EXPECT_LT(withSteel, records / 3);
    EXPECT_NE(readFileBytes(std::filesystem::path(VELSTROM_SAMPLE_CSV).parent_path() / "README.md")
                  .find("price per kg relative to mild steel = 1"),
              std::string::npos);
}

TEST(SampleData, EveryMaterialHasAFamilyAndEveryMissingStrengthIsExplained) {
    const std::set<std::string> families = {"metals",     "polymers", "ceramics", "glasses",
                                            "composites", "natural",  "foams",    "elastomers"};
    const auto property = [](const std::string& record, int field) {
        return std::string(trimField(std::string_view(record).substr(kFieldLayout[field].offset,
                                                                     kFieldLayout[field].width)));
    };
    for (const auto& [name, material] : sampleMaterials()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(families.contains(material.family)) << material.family;
        const std::string yield = property(material.record, 5);
        const std::string tensile = property(material.record, 6);
        // Brittle ceramics and glasses have no yield point.
        if (material.family == "ceramics" || material.family == "glasses") {
            EXPECT_EQ(yield, "n/a");
        }
        // A strength left n/a says why in the notes.
        const std::string notes = property(material.record, 17);
        if (yield == "n/a") {
            EXPECT_NE(notes.find("Yield strength n/a"), std::string::npos);
        }
        if (tensile == "n/a") {
            EXPECT_NE(notes.find("Tensile strength n/a"), std::string::npos);
        }
    }
    EXPECT_EQ(sampleMaterials().size(), 74u);
}

} // namespace
} // namespace velstrom::testing
