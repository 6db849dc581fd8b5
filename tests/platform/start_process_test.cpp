// Starting another program from a Windows command line.

#include <chrono>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dialog_toolkit.h"
#include "platform/qt/windows_command_line.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

using namespace velstrom::testing;
using qtkit::findProgram;
using qtkit::splitCommandLine;

// Each case gives one command line and the program and arguments it must split into. Quotes group
// wherever they stand: in a"b c"d they open in the middle of a word, so the result is the single
// argument ab cd. An unclosed quote runs to the end of the line, and an empty line gives an empty
// program and no arguments.
TEST(CommandLine, SplitsAsCreateProcessAndTheCRuntimeDo) {
    struct Case {
        const char* line;
        const char* program;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"winhlp32.EXE velstrom.hlp", "winhlp32.EXE", {"velstrom.hlp"}},
        {"prog", "prog", {}},
        {"", "", {}},
        {"prog   a \t b  ", "prog", {"a", "b"}},
        {"\"my prog\" x", "my prog", {"x"}},
        {"\"unclosed prog", "unclosed prog", {}},
        {"prog \"two words\" three", "prog", {"two words", "three"}},
        {"prog a\"b c\"d", "prog", {"ab cd"}},
        {"prog \\\"quoted\\\"", "prog", {"\"quoted\""}}, // \" is a literal quote
        {"prog a\\\\\"b c\"", "prog", {"a\\b c"}},       // \\" is \ and a quote that groups
        {"prog a\\\\\\\"b", "prog", {"a\\\"b"}},         // \\\" is \ and a literal quote
        {"prog c:\\dir\\file.txt", "prog", {"c:\\dir\\file.txt"}}, // other backslashes stay
        {"prog \"a\"\"b\"", "prog", {"a\"b"}},                     // "" inside quotes is a quote
        {"prog \"\"", "prog", {""}},                               // an empty argument
        {"prog \"trailing\\\\\"", "prog", {"trailing\\"}},
    };
    for (const Case& c : cases) {
        qtkit::CommandLine parsed = splitCommandLine(c.line);
        EXPECT_EQ(parsed.program, c.program) << c.line;
        EXPECT_EQ(parsed.arguments, c.arguments) << c.line;
    }
}

// Creates the parent folders too, so a test can name a nested path directly. Without runnable the
// file gets mode 0644, with no execute bit for anyone.
void makeProgram(const std::filesystem::path& file, bool runnable = true) {
    std::filesystem::create_directories(file.parent_path());
    writeFileBytes(file, "#!/bin/sh\n");
    std::filesystem::permissions(file, runnable ? std::filesystem::perms(0755)
                                                : std::filesystem::perms(0644));
}

// The same name is placed in several folders, so each expected path shows which folder won or
// which candidate was passed over.
TEST(CommandLine, LooksInOwnFolderThenWorkingFolderThenPath) {
    TempFolder folder;
    const auto own = folder / "own";
    const auto work = folder / "work";
    const auto first = folder / "path1";
    const auto second = folder / "path2";
    makeProgram(own / "both");
    makeProgram(work / "both");
    makeProgram(work / "Mixed.EXE");
    // The copy in the working folder comes earlier in the search but cannot run, so the one in
    // path2 must be found.
    makeProgram(work / "notrunnable", false);
    makeProgram(second / "notrunnable");
    makeProgram(first / "onpath");
    makeProgram(second / "onpath");
    makeProgram(second / "tool.exe");
    makeProgram(work / "sub" / "inner");
    // A folder in path1 hides the program of the same name in path2 unless the search checks what
    // kind of entry it met.
    std::filesystem::create_directories(first / "adir");
    makeProgram(second / "adir");
    const std::string path = first.string() + ":" + second.string();

    struct Case {
        const char* name;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"both", own / "both"},
        {"mixed.exe", work / "Mixed.EXE"}, // the case of letters does not matter
        {"MIXED.exe", work / "Mixed.EXE"},
        {"notrunnable", second / "notrunnable"}, // a file that cannot run is passed by
        {"onpath", first / "onpath"},
        {"tool", second / "tool.exe"}, // Windows adds .exe to a bare name
        {"adir", second / "adir"},     // a folder is no program
        {"sub/inner", work / "sub" / "inner"},
        {"sub\\INNER", work / "sub" / "inner"},
        {"missing", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findProgram(c.name, own, work, path), c.expected) << c.name;
    }
}

// Waits for the child to write its report; a report that never comes fails the test.
std::string waitForFile(const std::filesystem::path& file) {
    // At most 1000 sleeps of 10 ms, so about ten seconds before giving up.
    for (int tries = 0; tries < 1000 && !std::filesystem::exists(file); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return readFileBytes(file);
}

// The report is written under another name and then renamed, so once report.txt exists it is
// complete. $$ is the shell's own process id, so ls lists the descriptors the shell inherited or
// opened, not those of ls.
constexpr const char* kReporter = "#!/bin/sh\n"
                                  "{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done;\n"
                                  "  ls /proc/$$/fd; } > report.tmp\n"
                                  "mv report.tmp report.txt\n";

TEST(StartProcess, StartsTheProgramInTheWorkingFolderWithItsArguments) {
    TempFolder folder;
    writeFileBytes(folder / "Reporter.sh", kReporter);
    std::filesystem::permissions(folder / "Reporter.sh", std::filesystem::perms(0755));
    // A descriptor the program holds open without close-on-exec must not reach the child.
    constexpr int kLeaky = 47;
    int opened = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    // dup2 leaves close-on-exec off on the new descriptor, so 47 would survive into the child
    // unless startProcess keeps it out.
    ASSERT_EQ(::dup2(opened, kLeaky), kLeaky);
    ::close(opened);

    // The name differs from Reporter.sh in case, and the byte e9 must reach the script as the
    // UTF-8 pair c3 a9.
    std::int64_t pid = startProcess("reporter.SH \"two words\" caf\xe9 a\\\"b", 1);
    ::close(kLeaky);
    ASSERT_GT(pid, 0);
    std::string report = waitForFile(folder / "report.txt");
    std::string expectedStart = std::filesystem::canonical(folder.path()).string() +
                                "\n[two words]\n[caf\xc3\xa9]\n[a\"b]\n";
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart);
    std::set<std::string> descriptors;
    // The min keeps substr from throwing when the report is shorter than expected; the comparison
    // above then reports the failure.
    std::istringstream listing(report.substr(std::min(report.size(), expectedStart.size())));
    for (std::string line; std::getline(listing, line);) {
        descriptors.insert(line);
    }
    EXPECT_EQ(descriptors.count(std::to_string(kLeaky)), 0u);
    // Finding descriptor 2 proves that the listing worked; an empty list would satisfy the check
    // before it.
    EXPECT_EQ(descriptors.count("2"), 1u);
}

TEST(StartProcess, RefusesWhatCannotBeStarted) {
    TempFolder folder;
    writeFileBytes(folder / "Reporter.sh", kReporter);
    std::filesystem::permissions(folder / "Reporter.sh", std::filesystem::perms(0755));
    EXPECT_EQ(startProcess("no-such-program-here velstrom.hlp", 1), 0);
    EXPECT_EQ(startProcess("", 1), 0);
    EXPECT_EQ(startProcess("   ", 1), 0);
    // 256 bytes is the most a command line may hold.
    std::string longest = "Reporter.sh " + std::string(256 - 13, 'x') + "y";
    ASSERT_EQ(longest.size(), 256u);
    EXPECT_EQ(startProcess(longest + "z", 1), 0);
    // This must come before the start that succeeds, which writes the same file.
    EXPECT_FALSE(std::filesystem::exists(folder / "report.txt"));
    EXPECT_GT(startProcess(longest, 1), 0);
    EXPECT_NE(waitForFile(folder / "report.txt").find("xy]"), std::string::npos);
}

} // namespace
} // namespace velstrom
