#include <gtest/gtest.h>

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

} // namespace
} // namespace velstrom::testing
