#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/material_record.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"
#include "tools/report_selection.h"

namespace velstrom::testing {
namespace {

using datatool::MaterialSelection;

// The names of the page's materials, in the order of its data.
std::vector<std::string> namesOnPage(const std::string& page) {
    std::vector<std::string> names;
    const std::string mark = "{\"fields\":[\"";
    for (std::size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at)) {
        at += mark.size();
        names.push_back(page.substr(at, page.find('"', at) - at));
    }
    return names;
}

// Written as it is made: a test of many materials holds none of them.
void writeDataFile(
    const std::string& path, std::size_t count,
    const std::function<std::pair<std::string, std::string>(std::size_t)>& material) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < count; ++i) {
        const auto [name, composition] = material(i);
        MaterialRecord record = blankRecord();
        for (int field = 0; field < kFieldCount; ++field) {
            setField(record, field, "");
        }
        setField(record, 0, name);
        setField(record, 1, composition);
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
    ASSERT_TRUE(out.good());
}

TEST(ReportSelection, EveryNthWhereMoreMatchThanAPageHolds) {
    struct Case {
        std::size_t materials;
        std::size_t matching;
        std::size_t most;
        std::size_t step;
        std::size_t held;
    };
    const Case cases[] = {
        {59, 59, 100, 1, 59},
        {100, 100, 100, 1, 100},
        {101, 101, 100, 2, 51},
        {200, 200, 100, 2, 100},
        {1000000, 1000000, 100000, 10, 100000},
        {1000000, 250000, 100000, 3, 83334},
        {10, 0, 100, 1, 0},
    };
    for (const Case& c : cases) {
        const MaterialSelection selection = datatool::selectionFor(c.materials, c.matching, c.most);
        EXPECT_EQ(selection.step, c.step) << c.materials << " " << c.matching;
        EXPECT_EQ(selection.held(), c.held) << c.materials << " " << c.matching;
    }
}

TEST(ReportSelection, ThePageSaysWhichMaterialsItHolds) {
    struct Case {
        MaterialSelection selection;
        const char* filter;
        const char* sentence;
    };
    const Case cases[] = {
        {{59, 59, 1}, "", ""},
        {{1000000, 1000000, 10},
         "",
         "The data file holds 1,000,000 materials, more than a page holds (100,000): this page "
         "holds every 10th of them in the file's order, 100,000 in all, and leaves out "
         "900,000."},
        {{1000000, 3201, 1},
         "steel",
         "The data file holds 1,000,000 materials; this page holds the 3,201 that match the "
         "filter \"steel\" given to velstrom-data and leaves out 996,799."},
        {{59, 1, 1},
         "ABS",
         "The data file holds 59 materials; this page holds the 1 that matches the filter "
         "\"ABS\" given to velstrom-data and leaves out 58."},
        {{1000000, 250000, 3},
         "Fe",
         "The data file holds 1,000,000 materials, of which 250,000 match the filter \"Fe\" "
         "given to velstrom-data, more than a page holds (100,000): this page holds every 3rd "
         "of those in the file's order, 83,334 in all, and leaves out 916,666."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(datatool::selectionSentence(c.selection, c.filter, 100000), c.sentence);
    }
    EXPECT_EQ(datatool::ordinal(1), "1st");
    EXPECT_EQ(datatool::ordinal(2), "2nd");
    EXPECT_EQ(datatool::ordinal(11), "11th");
    EXPECT_EQ(datatool::ordinal(12), "12th");
    EXPECT_EQ(datatool::ordinal(23), "23rd");
    EXPECT_EQ(datatool::ordinal(111), "111th");
    EXPECT_EQ(datatool::ordinal(1001), "1,001st");
}

// The filter finds its text in the name or the composition, the letters a to z in either case,
// and nowhere else; the page holds those and says so.
TEST(ReportFilter, ThePageHoldsTheMaterialsThatMatch) {
    TempFolder folder;
    const std::vector<std::pair<std::string, std::string>> materials{
        {"Mild steel", "Fe, C"},          {"Copper", "Cu"},     {"Stainless STEEL", "Fe, Cr, Ni"},
        {"Brass", "Cu, Zn (steel-free)"}, {"Ste el", "spaced"}, {"Caf\xE9 steel", "Windows-1252"}};
    writeDataFile("FILTER.DAT", materials.size(), [&](std::size_t i) { return materials[i]; });
    const ToolRun run = runTool({"report", "FILTER.DAT", "-o", "-", "--filter", "  Steel "});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(namesOnPage(run.out), (std::vector<std::string>{"Mild steel", "Stainless STEEL",
                                                              "Brass", "Caf\xC3\xA9 steel"}));
    EXPECT_NE(run.out.find("\"leftOut\":2,\"selection\":\"The data file holds 6 materials; this "
                           "page holds the 4 that match the filter \\\"Steel\\\" given to "
                           "velstrom-data and leaves out 2.\""),
              std::string::npos)
        << run.out.substr(run.out.find("\"leftOut\""), 300);

    // A letter of Windows-1252, given in UTF-8 as a Linux command line has it.
    const ToolRun accented = runTool({"report", "FILTER.DAT", "-o", "-", "--filter=CAF\xC3\xA9"});
    ASSERT_EQ(accented.status, 0) << accented.err;
    EXPECT_EQ(namesOnPage(accented.out), (std::vector<std::string>{"Caf\xC3\xA9 steel"}));

    const ToolRun none = runTool({"report", "FILTER.DAT", "-o", "-", "--filter", "titanium"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_TRUE(namesOnPage(none.out).empty());
    EXPECT_NE(none.out.find("\"leftOut\":6,\"selection\":"), std::string::npos);

    const ToolRun empty = runTool({"report", "FILTER.DAT", "-o", "-", "--filter", " "});
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("--filter needs the text"), std::string::npos) << empty.err;
    const ToolRun outside =
        runTool({"report", "FILTER.DAT", "-o", "-", "--filter", "\xE2\x88\x9E"});
    EXPECT_EQ(outside.status, 1);
    EXPECT_NE(outside.err.find("no record can hold"), std::string::npos) << outside.err;
    // Only the report takes a filter.
    EXPECT_EQ(runTool({"check", "FILTER.DAT", "--filter", "steel"}).status, 2);
}

// More materials match than a page holds: every n-th of those that match, in the file's order.
TEST(ReportFilter, EveryNthOfTheMatchingWhereTheyAreTooMany) {
    TempFolder folder;
    writeDataFile("MANY.DAT", 250005, [](std::size_t i) {
        return std::pair<std::string, std::string>{
            (i % 2 ? "Alloy " : "Steel ") + std::to_string(i), "Fe"};
    });
    const ToolRun run = runTool({"report", "MANY.DAT", "-o", "-", "--filter", "steel"});
    ASSERT_EQ(run.status, 0) << run.err;
    // 125,003 steels: every 2nd of them, Steel 0, Steel 4, Steel 8, ...
    const std::vector<std::string> names = namesOnPage(run.out);
    ASSERT_EQ(names.size(), 62502u);
    EXPECT_EQ(names[0], "Steel 0");
    EXPECT_EQ(names[1], "Steel 4");
    EXPECT_EQ(names.back(), "Steel 250004");
    EXPECT_EQ(run.err, "velstrom-data: warning: MANY.DAT holds 250005 materials, 125003 of them "
                       "match the filter, more than a page holds (100000); the page holds every "
                       "2nd that matches (62502 in all) and says so\n");
    EXPECT_NE(run.out.find("\"leftOut\":187503,"), std::string::npos);
}

} // namespace
} // namespace velstrom::testing
