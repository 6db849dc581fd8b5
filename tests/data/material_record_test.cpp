#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/material_record.h"
#include "tests/support/case_name.h"

namespace velstrom {
namespace {

using namespace std::string_literals;

struct PadCase {
    const char* what;
    std::string text;
    std::size_t width;
    std::string field; // padField(text, width)
    std::string shown; // trimField(field)
};

class PadAndTrim : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadAndTrim, StoresAndShowsTheText) {
    const PadCase& c = GetParam();
    const std::string field = padField(c.text, c.width);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(trimField(field), c.shown);
    // A field read back and stored again is the same bytes.
    EXPECT_EQ(padField(trimField(field), c.width), field);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PadAndTrim,
    ::testing::Values(
        PadCase{"seventy-char name keeps its first 64", std::string(64, 'N') + "ABCDEF", 64,
                std::string(64, 'N'), std::string(64, 'N')},
        PadCase{"five letters and 59 spaces", "Steel", 64, "Steel" + std::string(59, ' '), "Steel"},
        PadCase{"leading spaces stay", "  Brass", 8, "  Brass ", "  Brass"},
        PadCase{"trailing spaces go", "Brass  ", 8, "Brass   ", "Brass"},
        PadCase{"embedded spaces stay", "Cu  Zn", 8, "Cu  Zn  ", "Cu  Zn"},
        PadCase{"CR LF between lines", "line one\r\nline two", 24,
                "line one\r\nline two" + std::string(6, ' '), "line one\r\nline two"},
        PadCase{"CR LF at the end stays", "end\r\n", 8, "end\r\n   ", "end\r\n"},
        PadCase{"NUL bytes stay", "a\0b\0"s, 6, "a\0b\0  "s, "a\0b\0"s},
        PadCase{"a tab at the end stays", "x\t", 4, "x\t  ", "x\t"},
        PadCase{"all spaces give the empty text", "    ", 8, std::string(8, ' '), ""},
        PadCase{"empty text", "", 8, std::string(8, ' '), ""},
        PadCase{"exactly the width", "12345678", 8, "12345678", "12345678"},
        PadCase{"letters in a number field", "heavy!!!x", 8, "heavy!!!", "heavy!!!"},
        PadCase{"Windows-1252 bytes pass through", "\xe9\xc9\x80", 4, "\xe9\xc9\x80 ",
                "\xe9\xc9\x80"}),
    [](const auto& info) { return testing::caseName(info.param.what); });

TEST(TrimField, AllNulFieldStaysAsItIs) {
    const std::string nul(8, '\0');
    EXPECT_EQ(trimField(nul), nul);
}

TEST(RecordFields, SetFieldPadsInPlaceAndLeavesNeighboursAlone) {
    MaterialRecord record{};
    std::memset(&record, 'x', sizeof record);
    setField(record, 4, "7.9"); // density, 8 wide
    EXPECT_EQ(fieldBytes(record, 4), "7.9     ");
    EXPECT_EQ(fieldBytes(record, 3), "xxxxxxxx");
    EXPECT_EQ(fieldBytes(record, 5), "xxxxxxxx");
    setField(record, 17, std::string(1100, 'n'));
    EXPECT_EQ(fieldBytes(record, 17), std::string(1024, 'n'));
    EXPECT_EQ(fieldBytes(record, 16), std::string(64, 'x'));
}

TEST(RecordFields, FieldBytesCoverTheRecordInOrder) {
    MaterialRecord record{};
    for (int field = 0; field < kFieldCount; ++field) {
        setField(record, field, std::string(1, static_cast<char>('a' + field)));
    }
    const char* bytes = reinterpret_cast<const char*>(&record);
    std::size_t offset = 0;
    for (int field = 0; field < kFieldCount; ++field) {
        const std::string_view view = fieldBytes(record, field);
        EXPECT_EQ(view.data(), bytes + offset) << kFieldLayout[field].name;
        EXPECT_EQ(view[0], 'a' + field);
        offset += view.size();
    }
    EXPECT_EQ(offset, kRecordSize);
    EXPECT_EQ(std::string_view(record.notes, 1), "r");
    EXPECT_EQ(std::string_view(record.materialName, 1), "a");
}

} // namespace
} // namespace velstrom
