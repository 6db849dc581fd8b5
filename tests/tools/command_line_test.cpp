#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"

namespace velstrom::testing {
namespace {

struct UsageCase {
    std::vector<std::string> arguments;
    const char* why;
};

const UsageCase kUsageErrors[] = {
    {{}, "no command given"},
    {{"convert", "a", "b"}, "unknown command 'convert'"},
    {{"export", "only.dat"}, "export takes DATAFILE CSVFILE"},
    {{"import", "a.csv", "b.dat", "c"}, "import takes CSVFILE DATAFILE"},
    {{"check"}, "check takes DATAFILE"},
    {{"export", "a.dat", "b.csv", "--verbose"}, "unknown option '--verbose'"},
    {{"check", "a.dat", "--force"}, "unknown option '--force'"},
    {{"check", "a.dat", "--encoding", "utf-8"}, "unknown option '--encoding'"},
    {{"import", "a.csv", "b.dat", "--encoding", "latin-9"}, "unknown encoding 'latin-9'"},
    {{"import", "a.csv", "b.dat", "--encoding"}, "--encoding needs a name"},
    {{"help", "convert"}, "unknown command 'convert'"},
};

class UsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, ExitsTwoWithAHintAndTouchesNothing) {
    TempFolder folder;
    const ToolRun run = runTool(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().why), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 0);
}

// Each case is named by its command line: ExportOnlyDat is `velstrom-data export only.dat`.
INSTANTIATE_TEST_SUITE_P(Cases, UsageError, ::testing::ValuesIn(kUsageErrors),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             std::string words;
                             for (const std::string& argument : info.param.arguments) {
                                 words += argument + ' ';
                             }
                             return caseName(words);
                         });

TEST(Help, EveryFormOfHelpExitsZeroWithItsUsage) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--help"}, "Usage: velstrom-data COMMAND"},
        {{"help"}, "Usage: velstrom-data COMMAND"},
        {{"help", "import"}, "Usage: velstrom-data import CSVFILE DATAFILE"},
        {{"export", "--help"}, "Usage: velstrom-data export DATAFILE CSVFILE"},
        {{"import", "a.csv", "b.dat", "-h"}, "Usage: velstrom-data import"},
        {{"check", "--help"}, "Usage: velstrom-data check DATAFILE"},
    };
    for (const auto& [arguments, usage] : cases) {
        SCOPED_TRACE(arguments.front());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
        EXPECT_TRUE(run.err.empty());
    }
}

TEST(Help, ConversionHelpDocumentsTheEscapes) {
    for (const char* verb : {"export", "import"}) {
        const std::string help = runTool({verb, "--help"}).out;
        for (const char* escape : {"\\\\", "\\0", "\\r", "\\n", "\\xHH", "\\z"}) {
            EXPECT_NE(help.find(escape), std::string::npos) << verb << " " << escape;
        }
    }
}

TEST(ExitStatus, TheProgramReturnsTheStatusOfEachOutcome) {
    TempFolder folder;
    const std::string dataFile = quoted(fixturePath("small.dat").string());
    const std::string null = nullDevice();
    EXPECT_EQ(runToolBinary("check " + dataFile + " > " + null), 0);
    EXPECT_EQ(runToolBinary("check missing.dat 2> " + null), 1);
    EXPECT_EQ(runToolBinary("check 2> " + null), 2);
    EXPECT_EQ(runToolBinary("--help > " + null), 0);
}

} // namespace
} // namespace velstrom::testing
