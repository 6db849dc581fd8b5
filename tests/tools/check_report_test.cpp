#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"

namespace velstrom::testing {
namespace {

struct CheckCase {
    const char* fixture;
    std::vector<std::string> lines;
};

const CheckCase kCases[] = {
    {"partial-record.dat",
     {": 3 records of 1664 bytes\n",
      "Trailing partial record: 100 bytes (the program says so at its start and keeps the file "
      "as it is beside it at its next save)\n",
      "Blank records (all NUL bytes): none\n", "Order: sorted by name and composition\n"}},
    {"blank-records.dat",
     {": 5 records of 1664 bytes\n", "Trailing partial record: none\n",
      "Blank records (all NUL bytes): 2, 4\n",
      // A blank record's key (NUL bytes) sorts before every name.
      "Order: not sorted: record 2 sorts before record 1"}},
    // Same name, then composition; a capital letter sorts before a small one.
    {"unsorted.dat", {": 4 records", "Order: not sorted: record 4 sorts before record 3"}},
    // A leading space sorts first; a name with an empty composition before the same name with
    // one; capitals before small letters.
    {"sorted.dat", {": 4 records", "Order: sorted by name and composition\n"}},
};

class CheckReport : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckReport, ReportsCountPartialRecordBlanksAndOrder) {
    const std::string path = fixturePath(GetParam().fixture).string();
    const std::string before = readFileBytes(path);
    const ToolRun run = runTool({"check", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(path + ":", 0), 0u) << run.out;
    for (const std::string& line : GetParam().lines) {
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "\n" << run.out;
    }
    EXPECT_EQ(readFileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CheckReport, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.fixture)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

TEST(CheckReportEdges, EmptyFileAndFileShorterThanOneRecord) {
    TempFolder folder;
    writeFileBytes("empty.dat", "");
    writeFileBytes("short.dat", std::string(1663, 'x'));
    const ToolRun empty = runTool({"check", "empty.dat"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_NE(empty.out.find("empty.dat: 0 records"), std::string::npos) << empty.out;
    EXPECT_NE(empty.out.find("Order: sorted"), std::string::npos) << empty.out;
    const ToolRun shortFile = runTool({"check", "short.dat"});
    EXPECT_NE(shortFile.out.find("short.dat: 0 records"), std::string::npos) << shortFile.out;
    EXPECT_NE(shortFile.out.find("Trailing partial record: 1663 bytes"), std::string::npos);
}

} // namespace
} // namespace velstrom::testing
