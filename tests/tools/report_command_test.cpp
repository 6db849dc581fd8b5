#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_runner.h"

namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

TEST(ReportCommand, WritesOnePageWithEverythingInside) {
    TempFolder folder;
    const ToolRun run = runTool({"report", VELSTROM_SAMPLE_DATA, "-o", "materials.html"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Wrote the report of 74 materials to materials.html\n");
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);

    const std::string page = readFileBytes(folder / "materials.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    // Nothing to fetch: outside the scripts' code, no element that loads a file and no
    // address to load one from.
    std::string markup;
    for (std::size_t at = 0; at < page.size();) {
        const std::size_t script = page.find("<script>", at);
        markup += page.substr(at, script == std::string::npos ? script : script - at);
        at = script == std::string::npos ? page.size() : page.find("</script>", script);
    }
    for (const char* loads : {" src=", "<link", "<img", "@import", "url("}) {
        EXPECT_EQ(markup.find(loads), std::string::npos) << loads;
    }
    EXPECT_EQ(page.find("unsafe-"), std::string::npos);
    // The licences of the libraries travel with them.
    EXPECT_NE(page.find("University of Washington Interactive Data Lab"), std::string::npos);
    EXPECT_NE(page.find("Third-party software in the materials report"), std::string::npos);
}

TEST(ReportCommand, WritesToStandardOutputAndLeavesOutBlankRecords) {
    TempFolder folder;
    std::string data = readFileBytes(VELSTROM_SAMPLE_DATA).substr(0, 2 * 1664);
    data += std::string(1664, '\0');
    writeFileBytes(folder / "three.dat", data);
    const ToolRun run = runTool({"report", "three.dat", "--output", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(run.out.find("\"materials\":[\n{\"fields\":[\"ABS\""), std::string::npos);
    EXPECT_EQ(run.out.find("\"fields\":[\"\""), std::string::npos);

    const ToolRun toFile = runTool({"report", "three.dat", "--output=three.html"});
    EXPECT_EQ(toFile.out,
              "Wrote the report of 2 materials to three.html (1 blank record left out)\n");
}

TEST(ReportCommand, RefusesWhatItCannotReadOrWriteAndWritesNothing) {
    TempFolder folder;
    fs::create_directory(folder / "a folder");
    writeFileBytes(folder / "VELSTROM.DAT", readFileBytes(VELSTROM_SAMPLE_DATA));
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"report", "missing.dat", "-o", "page.html"}, 1, "cannot read missing.dat: No such file"},
        {{"report", "a folder", "-o", "page.html"}, 1, "cannot read a folder: Is a folder"},
        {{"report", "VELSTROM.DAT", "-o", "no-such-folder/page.html"},
         1,
         "cannot write no-such-folder/page.html"},
        {{"report", "VELSTROM.DAT", "-o", (folder / "a folder" / ".." / "VELSTROM.DAT").string()},
         1,
         "is the data file itself"},
        {{"report", "VELSTROM.DAT", "-o", "VELSTROM.DAT"}, 1, "is the data file itself"},
        {{"report", "VELSTROM.DAT"}, 2, "report takes DATAFILE -o PAGE"},
        {{"report", "-o", "page.html"}, 2, "report takes DATAFILE -o PAGE"},
        {{"report", "VELSTROM.DAT", "-o"}, 2, "-o needs the name of the page to write"},
        {{"report", "VELSTROM.DAT", "-o", "page.html", "--force"}, 2, "unknown option '--force'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string before = readFileBytes(folder / "VELSTROM.DAT");
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(fs::exists(folder / "page.html"));
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), before);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "a folder"), {}), 0);
}

// The page's data, as far as the families go: each material's family or null.
std::vector<std::string> familiesInPage(const std::string& page) {
    std::vector<std::string> found;
    for (std::size_t at = page.find("\"family\":"); at != std::string::npos;
         at = page.find("\"family\":", at + 1)) {
        const std::size_t start = at + 9;
        found.push_back(page.substr(start, page.find('}', start) - start));
    }
    return found;
}

TEST(ReportCommand, FamiliesComeFromBesideTheDataFileInAnyCaseOrFromTheFileNamed) {
    TempFolder folder;
    const std::string csv = "materialName,composition,costFactor,youngsModulus,density,"
                            "yieldStrength,tensileStrength,electricalConductivity,"
                            "thermalConductivity,meltingPoint,naturalForm,appearance,"
                            "everydayExamples,notableProperties,engineeringApplications,"
                            "processesAndTechniques,alsoSee,notes\n"
                            "Brass,Cu Zn,7,100,8500,76,303,1E7,120,900,,,,,,,,\n"
                            "\"Nylon 6,6\",PA,4,3,1140,80,85,1E-12,0.25,260,,,,,,,,\n"
                            "Oak,Wood,4,12,700,47,100,n/a,0.17,n/a,,,,,,,,\n";
    writeFileBytes(folder / "in.csv", csv);
    fs::create_directory(folder / "class");
    ASSERT_EQ(runTool({"import", "in.csv", "class/DATA.DAT"}).status, 0);
    writeFileBytes(folder / "class" / "velstrom-FAMILIES.CSV",
                   "\xEF\xBB\xBFmaterialName,family\r\nBrass,metals\r\n\"Nylon 6,6\","
                   "Polymers\r\nOak,wood\r\nlonely\r\n");
    ToolRun run = runTool({"report", "class/DATA.DAT", "-o", "page.html"});
    EXPECT_EQ(run.status, 0) << run.err;
    // An unknown family and a row without one are named with their line; their materials
    // are unassigned.
    const std::string beside = (fs::path("class") / "velstrom-FAMILIES.CSV").string();
    EXPECT_EQ(run.err, "velstrom-data: warning: " + beside +
                           ":4: unknown family 'wood' (metals, polymers, ceramics, glasses, "
                           "composites, natural, foams or elastomers); left out\n"
                           "velstrom-data: warning: " +
                           beside + ":5: no family after the name; left out\n");
    std::string page = readFileBytes(folder / "page.html");
    EXPECT_EQ(familiesInPage(page),
              (std::vector<std::string>{"\"metals\"", "\"polymers\"", "null"}));
    EXPECT_NE(page.find("\"families\":\"velstrom-FAMILIES.CSV\""), std::string::npos);

    // A file named on the command line comes first; one in Windows-1252 is read as such.
    writeFileBytes(folder / "mine.csv", "Oak,natural\n\"Nylon 6,6\",polymers\nA\xE7ier,metals\n");
    run = runTool({"report", "class/DATA.DAT", "--families", "mine.csv", "-o", "page.html"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    page = readFileBytes(folder / "page.html");
    EXPECT_EQ(familiesInPage(page),
              (std::vector<std::string>{"null", "\"polymers\"", "\"natural\""}));

    // One that cannot be read stops the report: the user asked for it.
    fs::remove(folder / "page.html");
    run = runTool({"report", "class/DATA.DAT", "--families=missing.csv", "-o", "page.html"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velstrom-data: cannot read the families file missing.csv: No such "
                       "file. Nothing written.\n");
    EXPECT_FALSE(fs::exists(folder / "page.html"));
    EXPECT_EQ(runTool({"report", "class/DATA.DAT", "--families", "-o", "page.html"}).status, 2);
    run = runTool({"report", "class/DATA.DAT", "-o", "page.html", "--families"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--families needs the name of the families file"), std::string::npos);

    // No file at all: every material is unassigned, without a word.
    fs::remove(folder / "class" / "velstrom-FAMILIES.CSV");
    run = runTool({"report", "class/DATA.DAT", "-o", "page.html"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_EQ(familiesInPage(readFileBytes(folder / "page.html")),
              (std::vector<std::string>{"null", "null", "null"}));
}

TEST(ReportCommand, TheSampleHasAFamilyForEveryMaterial) {
    TempFolder folder;
    const ToolRun run = runTool({"report", VELSTROM_SAMPLE_DATA, "-o", "page.html"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::vector<std::string> families = familiesInPage(readFileBytes("page.html"));
    EXPECT_EQ(families.size(), 74u);
    EXPECT_EQ(std::count(families.begin(), families.end(), "null"), 0);
}

TEST(ReportCommand, TheProgramReturnsTheStatusOfEachOutcome) {
    TempFolder folder;
    const std::string null = nullDevice();
    const std::string data = quoted(VELSTROM_SAMPLE_DATA);
    EXPECT_EQ(runToolBinary("report " + data + " -o page.html > " + null), 0);
    EXPECT_TRUE(fs::exists(folder / "page.html"));
    EXPECT_EQ(runToolBinary("report missing.dat -o other.html 2> " + null), 1);
    EXPECT_EQ(runToolBinary("report " + data + " -o no-such-folder/page.html 2> " + null), 1);
    EXPECT_EQ(runToolBinary("report " + data + " 2> " + null), 2);
    EXPECT_FALSE(fs::exists(folder / "other.html"));
}

TEST(ReportCommand, HelpDescribesTheVerb) {
    const ToolRun run = runTool({"report", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: velstrom-data report DATAFILE -o PAGE", 0), 0u);
    EXPECT_NE(runTool({"--help"}).out.find("report DATAFILE -o PAGE"), std::string::npos);
}

// The repository's notices are the ones the build gathers from what npm installed; a new lock
// file without new notices would ship licences that are not the libraries'.
TEST(ReportCommand, TheRepositoryNoticesMatchTheInstalledLibraries) {
    EXPECT_EQ(readFileBytes(VELSTROM_REPOSITORY_NOTICES), readFileBytes(VELSTROM_REPORT_NOTICES))
        << "copy " << VELSTROM_REPORT_NOTICES << " to " << VELSTROM_REPOSITORY_NOTICES;
}

} // namespace
} // namespace velstrom::testing
