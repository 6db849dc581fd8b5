#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/material_record.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"
#include "tools/csv_records.h"

namespace velstrom::testing {
namespace {

// small.dat holds the records that a careless conversion breaks: commas, quotes and CR LF line
// breaks in cells; Windows-1252 letters, the euro sign and the five undefined bytes; leading
// spaces, a backslash, a tab, a lone CR, a lone LF and control bytes; NUL bytes inside a
// field and at its end; fields filled to the last byte; a blank record; an all-space record.
struct Encoding {
    const char* name;
    const char* csvFixture;
};

const Encoding kEncodings[] = {
    {"utf-8", "small-utf-8.csv"},
    {"windows-1252", "small-windows-1252.csv"},
};

class RoundTrip : public ::testing::TestWithParam<Encoding> {};

TEST_P(RoundTrip, ExportGivesTheGoldenCsv) {
    TempFolder folder;
    const ToolRun run = runTool(
        {"export", fixturePath("small.dat").string(), "out.csv", "--encoding", GetParam().name});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFileBytes("out.csv"), readFileBytes(fixturePath(GetParam().csvFixture)));
}

TEST_P(RoundTrip, ImportOfTheGoldenCsvGivesTheDataFileByteForByte) {
    TempFolder folder;
    const ToolRun run = runTool({"import", fixturePath(GetParam().csvFixture).string(), "new.dat",
                                 "--encoding", GetParam().name});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFileBytes("new.dat"), readFileBytes(fixturePath("small.dat")));
}

// Spreadsheets and editors keep only LF at line ends, or put a byte order mark first; the
// records must not change with them.
TEST_P(RoundTrip, ImportIgnoresLineEndStyleAndByteOrderMark) {
    const std::string golden = readFileBytes(fixturePath(GetParam().csvFixture));
    std::string lfOnly;
    for (std::size_t i = 0; i < golden.size(); ++i) {
        if (!(golden[i] == '\r' && i + 1 < golden.size() && golden[i + 1] == '\n')) {
            lfOnly.push_back(golden[i]);
        }
    }
    std::string crOnly = golden;
    std::erase(crOnly, '\n');
    std::vector<std::pair<std::string, std::string>> variants{
        {"LF only", lfOnly},
        {"CR only", crOnly},
        {"no line break after the last row", golden.substr(0, golden.size() - 2)},
    };
    if (std::string(GetParam().name) == "utf-8") {
        variants.push_back({"byte order mark", "\xEF\xBB\xBF" + golden});
    }
    for (const auto& [label, csv] : variants) {
        SCOPED_TRACE(label);
        TempFolder folder;
        writeFileBytes("in.csv", csv);
        const ToolRun run = runTool({"import", "in.csv", "new.dat", "--encoding", GetParam().name});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFileBytes("new.dat"), readFileBytes(fixturePath("small.dat")));
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, RoundTrip, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) {
                             return std::string(info.param.name) == "utf-8" ? "Utf8"
                                                                            : "Windows1252";
                         });

TEST(RoundTripBytes, EveryByteValueInEveryFieldComesBack) {
    // Each field holds a different slice of 0..255, at its start, middle and end, so that
    // each byte meets the trimming, padding and escaping at both ends of a field.
    std::vector<MaterialRecord> records;
    for (int shift = 0; shift < 256; shift += 7) {
        MaterialRecord record = blankRecord();
        auto* bytes = reinterpret_cast<unsigned char*>(&record);
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            bytes[i] = static_cast<unsigned char>((i + static_cast<std::size_t>(shift)) % 256);
        }
        records.push_back(record);
    }
    for (const auto encoding :
         {datatool::TextEncoding::utf8, datatool::TextEncoding::windows1252}) {
        const std::string csv = datatool::csvForRecords(records, encoding);
        std::vector<MaterialRecord> back;
        std::vector<datatool::CsvFault> faults;
        std::size_t faultCount = 0;
        ASSERT_TRUE(datatool::recordsFromCsv(csv, encoding, back, faults, faultCount))
            << (faults.empty() ? "" : faults.front().reason);
        ASSERT_EQ(back.size(), records.size());
        EXPECT_EQ(std::memcmp(back.data(), records.data(), records.size() * kRecordSize), 0);
    }
}

TEST(RoundTripBytes, Windows1252CharactersAreWrittenAsTheirUnicodeLetters) {
    MaterialRecord record = blankRecord();
    for (int field = 0; field < kFieldCount; ++field) {
        setField(record, field, "");
    }
    // e acute, euro sign, one of the five undefined bytes, y diaeresis.
    setField(record, 0, "\xE9\x80\x81\xFF");
    const std::string csv = datatool::csvForRecords({record}, datatool::TextEncoding::utf8);
    EXPECT_NE(csv.find("\r\n\xC3\xA9\xE2\x82\xAC\xC2\x81\xC3\xBF,"), std::string::npos) << csv;
}

TEST(RoundTripProcess, ExportToStandardOutputAndImportFromStandardInput) {
    TempFolder folder;
    const std::string dataFile = fixturePath("small.dat").string();
    ASSERT_EQ(runToolBinary("export " + quoted(dataFile) + " - > out.csv"), 0);
    EXPECT_EQ(readFileBytes("out.csv"), readFileBytes(fixturePath("small-utf-8.csv")));
    ASSERT_EQ(runToolBinary(std::string("import - new.dat < out.csv > ") + nullDevice()), 0);
    EXPECT_EQ(readFileBytes("new.dat"), readFileBytes(dataFile));
}

TEST(RoundTripProcess, PartialRecordIsLeftOutWithAWarning) {
    TempFolder folder;
    const ToolRun run = runTool({"export", fixturePath("partial-record.dat").string(), "out.csv"});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("partial record of 100 bytes"), std::string::npos) << run.err;
    ASSERT_EQ(runTool({"import", "out.csv", "new.dat"}).status, 0);
    const std::string original = readFileBytes(fixturePath("partial-record.dat"));
    EXPECT_EQ(readFileBytes("new.dat"), original.substr(0, 3 * kRecordSize));
}

} // namespace
} // namespace velstrom::testing
