// The data tool's memory, read from the system as the tool runs: an import keeps the records it
// will write and nothing of the text it reads, and a file it cannot hold is refused with a
// message, never an abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = "materialName,composition,costFactor,youngsModulus,density,"
                            "yieldStrength,tensileStrength,electricalConductivity,"
                            "thermalConductivity,meltingPoint,naturalForm,appearance,"
                            "everydayExamples,notableProperties,engineeringApplications,"
                            "processesAndTechniques,alsoSee,notes\r\n";
const std::string kValidRow = "Steel,Fe,1,210,7850,250,400,6E6,50,1450,,,,,,,,\r\n";

constexpr long long kMegabyte = 1 << 20;

// Under a sanitizer the tool carries shadow memory and a quarantine of freed blocks, hundreds of
// megabytes that no bound on its own memory allows for, and reserves its shadow at start, which
// an address-space limit refuses: those bounds are checked in the plain builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryBoundsHold = false;
#else
constexpr bool kMemoryBoundsHold = true;
#endif
#define SKIP_UNLESS_MEMORY_BOUNDS_HOLD()                                                           \
    if (!kMemoryBoundsHold) {                                                                      \
        GTEST_SKIP() << "memory bounds do not hold under a sanitizer";                             \
    }
constexpr long long kRecord = 1664;

struct ToolProcess {
    int status = -1; // the exit status; -1 when the tool did not exit by itself (a signal)
    int signal = 0;
    long long peakBytes = 0; // the largest VmHWM seen, or the system's own count at the end
    std::string err;
};

long long peakOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::atoll(line.c_str() + 6) * 1024;
        }
    }
    return 0;
}

// The built tool with the arguments, its standard error kept in a file; addressSpace limits
// the process's address space (0: none), as a user's ulimit -v does.
ToolProcess runMeasured(const std::vector<std::string>& arguments, long long addressSpace = 0) {
    const fs::path errFile = fs::current_path() / "tool-stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VELSTROM_DATA_TOOL_BINARY));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        if (!std::freopen(errFile.c_str(), "w", stderr) ||
            !std::freopen("/dev/null", "w", stdout)) {
            _exit(127);
        }
        if (addressSpace > 0) {
            const rlimit limit{static_cast<rlim_t>(addressSpace),
                               static_cast<rlim_t>(addressSpace)};
            setrlimit(RLIMIT_AS, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    ToolProcess run;
    int status = 0;
    rusage usage{};
    // The high-water mark only grows: the last look before the end is the peak but for the
    // last moments, which the system's own count at the end covers.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        run.peakBytes = std::max(run.peakBytes, peakOf(pid));
        usleep(2000);
    }
    run.peakBytes = std::max(run.peakBytes, static_cast<long long>(usage.ru_maxrss) * 1024);
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    return run;
}

// Writes the CSV as it goes, so that the test itself never holds it: the header, then `lines`
// lines made by lineAt(i).
template <class LineAt> void writeCsv(const fs::path& path, long long lines, LineAt lineAt) {
    std::ofstream out(path, std::ios::binary);
    std::string buffer = kHeader;
    for (long long i = 0; i < lines; ++i) {
        buffer += lineAt(i);
        if (buffer.size() > (1 << 20)) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    ASSERT_TRUE(out.good());
}

// The tool's own memory: an import of a header alone.
long long baselinePeak() {
    writeCsv("baseline.csv", 0, [](long long) { return std::string(); });
    const ToolProcess run = runMeasured({"import", "baseline.csv", "baseline.dat"});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.peakBytes;
}

// Ten million lines. Before, each line took a whole record and each character four bytes of
// text before any check: 17 GB for empty lines alone, and valid ones took the machine.
TEST(ImportMemory, GrowsWithTheRecordsKeptNotWithTheLines) {
    SKIP_UNLESS_MEMORY_BOUNDS_HOLD();
    TempFolder folder;
    const long long baseline = baselinePeak();
    struct Case {
        const char* label;
        long long lines;
        long long validFirst; // rows kept before the first fault (none after it)
        bool refused;
    };
    const Case cases[] = {
        // Empty lines are faults: nothing is ever kept.
        {"10 M empty lines", 10'000'000, 0, true},
        // 20,000 valid rows, then empty and valid lines in turn: the records go at the first
        // fault and none is kept after it.
        {"10 M lines, valid and empty", 10'000'000, 20'000, true},
        // Every row valid: the records and nothing more.
        {"100,000 valid rows", 100'000, 100'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeCsv("in.csv", c.lines, [&](long long i) {
            if (i < c.validFirst) {
                return kValidRow;
            }
            return (i - c.validFirst) % 2 == 0 ? std::string("\r\n") : kValidRow;
        });
        const ToolProcess run = runMeasured({"import", "in.csv", "new.dat", "--force"});
        ASSERT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.status, c.refused ? 1 : 0) << run.err.substr(0, 2000);
        EXPECT_EQ(fs::exists("new.dat"), !c.refused);
        if (c.refused) {
            EXPECT_NE(run.err.find("in.csv:" + std::to_string(c.validFirst + 2) +
                                   ":1: the row has 1 cell; every row must have 18"),
                      std::string::npos)
                << run.err.substr(0, 2000);
            EXPECT_NE(run.err.find("more faults not shown"), std::string::npos);
        } else {
            EXPECT_EQ(static_cast<long long>(fs::file_size("new.dat")), c.validFirst * kRecord);
        }
        // The records kept and a few megabytes of reading; the text is 20 MB to 250 MB.
        const long long bound = baseline + c.validFirst * kRecord + 16 * kMegabyte;
        EXPECT_LE(run.peakBytes, bound) << "peak " << run.peakBytes / kMegabyte << " MB, tool "
                                        << baseline / kMegabyte << " MB";
        fs::remove("in.csv");
        fs::remove("new.dat");
    }
}

// More records than the memory left to the tool can hold: the row that would not fit is named
// with the limit, before the memory runs out, and nothing is written.
TEST(ImportMemory, RefusesTheRowPastWhatMemoryHoldsWithItsLineAndTheLimit) {
    SKIP_UNLESS_MEMORY_BOUNDS_HOLD();
    TempFolder folder;
    writeCsv("in.csv", 200'000, [](long long) { return kValidRow; });
    const long long addressSpace = 256 * kMegabyte;
    const ToolProcess run = runMeasured({"import", "in.csv", "new.dat"}, addressSpace);
    ASSERT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    const std::size_t at = run.err.find(": this row would be record ");
    ASSERT_NE(at, std::string::npos) << run.err;
    // in.csv:LINE:1: this row would be record N + 1, but at most N records ...
    const std::size_t lineStart = run.err.find("in.csv:");
    const long long line = std::atoll(run.err.c_str() + lineStart + 7);
    const long long record = std::atoll(run.err.c_str() + at + 27);
    EXPECT_EQ(line, record + 1) << run.err;
    EXPECT_NE(
        run.err.find(", but at most " + std::to_string(record - 1) + " records of 1664 bytes"),
        std::string::npos)
        << run.err;
    EXPECT_GT(record, 1000);
    EXPECT_LT(record * kRecord, addressSpace);
    EXPECT_NE(run.err.find("refused; nothing written"), std::string::npos);
    EXPECT_FALSE(fs::exists("new.dat"));
}

// check, export and report read the data file a run of records at a time: check holds nothing
// of it, export the CSV text it will write, report the page it makes. Before, each held the
// whole file (report twice what it held of it).
TEST(DataFileMemory, CheckExportAndReportHoldWhatTheyWriteNotTheFile) {
    SKIP_UNLESS_MEMORY_BOUNDS_HOLD();
    TempFolder folder;
    const long long baseline = baselinePeak();
    constexpr long long kRecords = 150'000; // 250 MB; the page holds every 2nd material
    {
        std::ofstream data("MANY.DAT", std::ios::binary);
        std::string run;
        for (long long i = 0; i < kRecords; ++i) {
            std::string record(kRecord, ' ');
            const std::string name = "Material " + std::to_string(i);
            record.replace(0, name.size(), name);
            record.replace(64, 2, "Fe");
            record.replace(136, 3, "210");
            run += record;
            if (run.size() > (4 << 20)) {
                data.write(run.data(), static_cast<std::streamsize>(run.size()));
                run.clear();
            }
        }
        data.write(run.data(), static_cast<std::streamsize>(run.size()));
        ASSERT_TRUE(data.good());
    }
    const long long dataBytes = kRecords * kRecord;

    const ToolProcess check = runMeasured({"check", "MANY.DAT"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_LE(check.peakBytes, baseline + 16 * kMegabyte);

    const ToolProcess exported = runMeasured({"export", "MANY.DAT", "out.csv"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    const auto csvBytes = static_cast<long long>(fs::file_size("out.csv"));
    EXPECT_LE(exported.peakBytes, baseline + csvBytes + 16 * kMegabyte)
        << "CSV " << csvBytes / kMegabyte << " MB";

    const ToolProcess report = runMeasured({"report", "MANY.DAT", "-o", "page.html"});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.err.find("every 2nd"), std::string::npos) << report.err;
    const auto pageBytes = static_cast<long long>(fs::file_size("page.html"));
    EXPECT_LE(report.peakBytes, baseline + pageBytes + 32 * kMegabyte)
        << "page " << pageBytes / kMegabyte << " MB";
    EXPECT_LT(report.peakBytes, dataBytes / 2);
}

// A sparse file of 3.6 TB (a damaged disk, a file system that reports a wrong size) has more
// records than the program can keep. Each verb that reads a data file says so and ends with
// status 1, as the program refuses it; before, each ended in an uncaught std::bad_alloc.
TEST(DataFileLimits, AFileOfMoreRecordsThanTheProgramKeepsIsRefusedWithAMessage) {
    TempFolder folder;
    { std::ofstream create("HUGE.DAT"); }
    std::error_code error;
    fs::resize_file("HUGE.DAT", 3'600'000'000'000ull, error);
    if (error) {
        GTEST_SKIP() << "this file system holds no sparse file of 3.6 TB: " << error.message();
    }
    const std::vector<std::vector<std::string>> commands{
        {"check", "HUGE.DAT"},
        {"export", "HUGE.DAT", "out.csv"},
        {"export", "HUGE.DAT", "-"},
        {"report", "HUGE.DAT", "-o", "page.html"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[2 % command.size()]);
        const ToolProcess run = runMeasured(command);
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("velstrom-data: cannot read HUGE.DAT: it holds more records than "
                               "the program can keep (2163461538 records of 1664 bytes; at most "
                               "2147483647)"),
                  std::string::npos)
            << run.err;
        if (kMemoryBoundsHold) {
            EXPECT_LT(run.peakBytes, 64 * kMegabyte);
        }
    }
    EXPECT_FALSE(fs::exists("out.csv"));
    EXPECT_FALSE(fs::exists("page.html"));
}

} // namespace
} // namespace velstrom::testing
