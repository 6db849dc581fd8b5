// Benchmarks of the data layer's load, search, sort and save over generated data files, each
// beside the plain operation it should come close to (a read(), a memchr scan, ripgrep and grep
// on the same file, a write with fsync and rename), with a table of medians and ratios at the
// end.
//
//   velstrom_bench --data=DIR --scratch=DIR [benchmark flags]
//
// DIR/<N>/VELSTROM.DAT holds N records (bench/generate_data.cpp); the save benchmarks write into
// the scratch folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_data.h"
#include "data/material_table.h"
#include "data/record_search.h"
#include "data/worker_threads.h"
#include "platform/usable_processors.h"
#include "tests/support/quicksort_worst_order.h"
#include "tests/support/sorted_in_place.h"

extern char** environ;

namespace {

using velstrom::MaterialTable;
namespace fs = std::filesystem;

fs::path dataRoot;
fs::path scratchRoot;

// Every run of the benchmarks that time one save per iteration, by name, for their smallest,
// median and largest figures: a save's time varies with what the disk does meanwhile.
std::map<std::string, std::vector<double>> samples;

void sample(const std::string& name, long count, double seconds) {
    samples[name + "/" + std::to_string(count)].push_back(seconds);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
const std::vector<long> kSizes = {10'000, 100'000, 1'000'000};

fs::path dataFolder(long count) {
    return dataRoot / std::to_string(count);
}
fs::path dataFile(long count) {
    return dataFolder(count) / velstrom::kDataFileReadName;
}

// Runs the benchmark's body in a folder, the working directory being what the program reads.
class InFolder {
  public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

void loadInto(MaterialTable& table, long count) {
    InFolder in(dataFolder(count));
    const velstrom::LoadOutcome outcome = velstrom::loadTable(table);
    if (!outcome.readWhole || table.count != count) {
        throw std::runtime_error("cannot load " + dataFile(count).string() + ": " +
                                 outcome.message);
    }
}

void copyTable(const MaterialTable& from, MaterialTable& to) {
    if (!to.slots.resize(from.slots.size())) {
        throw std::bad_alloc();
    }
    std::memcpy(static_cast<void*>(to.slots.data()), from.slots.data(),
                from.slots.size() * velstrom::kRecordSize);
    to.count = from.count;
    to.currentIndex = from.currentIndex;
}

// One loaded table at a time: the largest is 1.6 GB.
MaterialTable& loadedTable(long count) {
    static std::unique_ptr<MaterialTable> table;
    static long loaded = 0;
    if (loaded != count) {
        table.reset();
        table = std::make_unique<MaterialTable>();
        loadInto(*table, count);
        loaded = count;
    }
    return *table;
}

// A buffer of fresh pages, as the table's own storage gets them.
struct FreshPages {
    explicit FreshPages(std::size_t size) : size(size) {
        data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED) {
            throw std::bad_alloc();
        }
    }
    ~FreshPages() { munmap(data, size); }
    void* data;
    std::size_t size;
};

void setSizeCounters(benchmark::State& state, long count) {
    state.counters["records"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count *
                            static_cast<std::int64_t>(velstrom::kRecordSize));
}

// The benchmark's body on the one-thread path, the way the program ran before it shared the
// load and the search among threads.
template <void (*body)(benchmark::State&)> void onOneThread(benchmark::State& state) {
    velstrom::limitWorkerThreads(1);
    body(state);
    velstrom::limitWorkerThreads(0);
}

// ---- Load ----

void loadTable(benchmark::State& state) {
    const long count = state.range(0);
    for (auto _ : state) {
        MaterialTable table;
        loadInto(table, count);
        benchmark::DoNotOptimize(table.slots.data());
    }
    setSizeCounters(state, count);
}

void readWholeFile(benchmark::State& state) {
    const long count = state.range(0);
    const std::string name = dataFile(count).string();
    for (auto _ : state) {
        const int fd = open(name.c_str(), O_RDONLY);
        struct stat info {};
        fstat(fd, &info);
        const auto size = static_cast<std::size_t>(info.st_size);
        FreshPages buffer(size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = read(fd, static_cast<char*>(buffer.data) + done, size - done);
            if (got <= 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        close(fd);
        benchmark::DoNotOptimize(buffer.data);
    }
    setSizeCounters(state, count);
}

// ---- Find ----

void findMissing(benchmark::State& state) {
    const MaterialTable& table = loadedTable(state.range(0));
    const std::string key = velstrom::upperCaseKey(velstrom::bench::kMissingWord);
    for (auto _ : state) {
        benchmark::DoNotOptimize(velstrom::findNextMatch(table, key, 1));
    }
    setSizeCounters(state, state.range(0));
}

void findNearEnd(benchmark::State& state) {
    const MaterialTable& table = loadedTable(state.range(0));
    const std::string key = velstrom::upperCaseKey(velstrom::bench::kMarkerWord);
    const int expected = static_cast<int>(velstrom::bench::markedRecord(state.range(0)) + 1);
    for (auto _ : state) {
        if (velstrom::findNextMatch(table, key, 1) != expected) {
            state.SkipWithError("the marked record was not found where the generator put it");
            break;
        }
    }
    setSizeCounters(state, state.range(0));
}

void memchrScan(benchmark::State& state) {
    const MaterialTable& table = loadedTable(state.range(0));
    const auto size = static_cast<std::size_t>(table.count) * velstrom::kRecordSize;
    for (auto _ : state) {
        // NUL never occurs in a generated file, so the scan runs to the end.
        benchmark::DoNotOptimize(std::memchr(table.slots.data(), 0, size));
    }
    setSizeCounters(state, state.range(0));
}

// The same memchr shared among the worker threads in equal runs: what the memory gives the Find
// on this many threads, its peer at 1 M records.
void memchrScanThreads(benchmark::State& state) {
    const MaterialTable& table = loadedTable(state.range(0));
    const auto size = static_cast<std::size_t>(table.count) * velstrom::kRecordSize;
    const auto* bytes = reinterpret_cast<const unsigned char*>(table.slots.data());
    const int parts = velstrom::workerThreads();
    for (auto _ : state) {
        velstrom::runParts(parts, [&](int k) {
            const std::size_t from = velstrom::partStart(size, parts, k);
            const std::size_t to = velstrom::partStart(size, parts, k + 1);
            benchmark::DoNotOptimize(std::memchr(bytes + from, 0, to - from));
        });
    }
    setSizeCounters(state, state.range(0));
}

int runQuietly(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ripgrep or grep counting the lines that hold the word; 0 and 1 are its answers, anything
// else means it did not run.
void externalSearch(benchmark::State& state, std::vector<std::string> command, bool marker) {
    command.push_back(marker ? velstrom::bench::kMarkerWord : velstrom::bench::kMissingWord);
    command.push_back(dataFile(state.range(0)).string());
    for (auto _ : state) {
        const int status = runQuietly(command);
        if (status != (marker ? 0 : 1)) {
            state.SkipWithError(("could not run " + command.front()).c_str());
            break;
        }
    }
    setSizeCounters(state, state.range(0));
}

// ---- Sort ----

enum class KeyOrder { random, sorted, fewDistinct, crafted };

void sortOrder(benchmark::State& state, KeyOrder order) {
    const long count = state.range(0);
    MaterialTable table;
    copyTable(loadedTable(count), table);
    if (order == KeyOrder::sorted) {
        velstrom::testing::sortTable(table);
    } else if (order == KeyOrder::fewDistinct) {
        constexpr const char* kNames[] = {"Brass", "Bronze", "Copper", "Steel", "Zinc"};
        for (long i = 0; i < count; ++i) {
            velstrom::MaterialRecord& record = table.slots.data()[i];
            velstrom::setField(record, 0, kNames[i % 5]);
            velstrom::setField(record, 1, "");
        }
    } else if (order == KeyOrder::crafted) {
        // An order built against the quicksort, which its depth bound finishes in n log n.
        const std::vector<int> ranks =
            velstrom::testing::quicksortWorstRanks(static_cast<int>(count));
        for (long i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "Stainless steel, austenitic, grade %09d",
                          ranks[static_cast<std::size_t>(i)]);
            velstrom::setField(table.slots.data()[i], 0, name);
            velstrom::setField(table.slots.data()[i], 1, "");
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(velstrom::sortedOrder(table).data());
    }
    state.counters["records"] = static_cast<double>(count);
}

// The records themselves put in order in memory, as the save does after writing them.
void sortRecords(benchmark::State& state) {
    const long count = state.range(0);
    const MaterialTable& original = loadedTable(count);
    MaterialTable table;
    for (auto _ : state) {
        state.PauseTiming();
        copyTable(original, table);
        state.ResumeTiming();
        velstrom::testing::sortTable(table);
    }
    state.counters["records"] = static_cast<double>(count);
}

// ---- Save ----

void saveTable(benchmark::State& state) {
    const long count = state.range(0);
    const fs::path folder = scratchRoot / ("save-" + std::to_string(count));
    fs::create_directories(folder);
    InFolder in(folder);
    const MaterialTable& original = loadedTable(count);
    MaterialTable table;
    for (auto _ : state) {
        state.PauseTiming();
        // Every save starts from the unsorted records, as after a session of edits.
        copyTable(original, table);
        table.dataFile = velstrom::kDataFileReadName;
        table.loadedState = {};
        table.saveTarget.clear();
        table.modified = true;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const velstrom::SaveOutcome outcome = velstrom::saveTable(table);
        sample("save/saveTable", count, secondsSince(start));
        if (!outcome.written) {
            state.SkipWithError(("save failed: " + outcome.message).c_str());
            break;
        }
    }
    setSizeCounters(state, count);
    fs::remove_all(folder);
}

void writeFsyncRename(benchmark::State& state) {
    const long count = state.range(0);
    const fs::path folder = scratchRoot / ("write-" + std::to_string(count));
    fs::create_directories(folder);
    const MaterialTable& table = loadedTable(count);
    const auto size = static_cast<std::size_t>(table.count) * velstrom::kRecordSize;
    const std::string temporary = (folder / "new.tmp").string();
    const std::string target = (folder / "VELSTROM.DAT").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote =
                write(fd, reinterpret_cast<const char*>(table.slots.data()) + done, size - done);
            if (wrote <= 0) {
                break;
            }
            done += static_cast<std::size_t>(wrote);
        }
        fsync(fd);
        close(fd);
        std::rename(temporary.c_str(), target.c_str());
        sample("save/write", count, secondsSince(start));
    }
    setSizeCounters(state, count);
    fs::remove_all(folder);
}

// The save's steps one by one, as the save takes them on an unsorted table: the order of the
// records, their bytes written in that order (writev of up to 1024 records, at most 8 MB, as
// the file layer writes them), the flush to the disk, and the rename with the flush of the
// folder.
void saveSteps(benchmark::State& state) {
    const long count = state.range(0);
    const fs::path folder = scratchRoot / ("steps-" + std::to_string(count));
    fs::create_directories(folder);
    const MaterialTable& table = loadedTable(count);
    const std::string temporary = (folder / "new.tmp").string();
    const std::string target = (folder / "VELSTROM.DAT").string();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::vector<std::int32_t> order = velstrom::sortedOrder(table);
        sample("save/step/sort", count, secondsSince(start));

        start = std::chrono::steady_clock::now();
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::vector<iovec> batch;
        for (std::size_t k = 0; k < order.size();) {
            batch.clear();
            std::size_t bytes = 0;
            for (; k < order.size() && batch.size() < IOV_MAX && bytes < (8u << 20); ++k) {
                batch.push_back(
                    {const_cast<velstrom::MaterialRecord*>(table.slots.data() + order[k]),
                     velstrom::kRecordSize});
                bytes += velstrom::kRecordSize;
            }
            if (writev(fd, batch.data(), static_cast<int>(batch.size())) !=
                static_cast<ssize_t>(bytes)) {
                state.SkipWithError("short write");
                break;
            }
        }
        sample("save/step/write", count, secondsSince(start));

        start = std::chrono::steady_clock::now();
        fsync(fd);
        close(fd);
        sample("save/step/flush", count, secondsSince(start));

        start = std::chrono::steady_clock::now();
        std::rename(temporary.c_str(), target.c_str());
        const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fsync(folderFd);
        close(folderFd);
        sample("save/step/rename", count, secondsSince(start));
    }
    state.counters["records"] = static_cast<double>(count);
    fs::remove_all(folder);
}

// ---- The table of medians ----

class MedianCollector : public benchmark::ConsoleReporter {
  public:
    MedianCollector() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string name = run.benchmark_name();
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string suffix = "_median";
            if (run.run_type == Run::RT_Aggregate && name.ends_with(suffix)) {
                seconds_[name.substr(0, name.size() - suffix.size())] = seconds;
            } else if (run.run_type == Run::RT_Iteration) {
                // With a single repetition there is no median: the run itself stands in.
                single_[name] = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> seconds(const std::string& name) const {
        if (auto found = seconds_.find(name); found != seconds_.end()) {
            return found->second;
        }
        if (auto found = single_.find(name); found != single_.end()) {
            return found->second;
        }
        return std::nullopt;
    }

  private:
    std::map<std::string, double> seconds_;
    std::map<std::string, double> single_;
};

std::string formatSeconds(std::optional<double> seconds) {
    if (!seconds) {
        return "-";
    }
    char text[32];
    if (*seconds >= 1) {
        std::snprintf(text, sizeof text, "%.2f s", *seconds);
    } else if (*seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.1f ms", *seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.0f us", *seconds * 1e6);
    }
    return text;
}

std::string ratio(std::optional<double> ours, std::optional<double> peer) {
    if (!ours || !peer || *peer <= 0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", *ours / *peer);
    return text;
}

// A goal that only a machine of enough cores can reach; on a smaller one the table says so.
std::string goalForCores(const char* goal, int coresNeeded) {
    const int cores = velstrom::workerThreads();
    if (cores >= coresNeeded) {
        return goal;
    }
    return std::string(goal) + " with " + std::to_string(coresNeeded) + " threads (" +
           std::to_string(cores) + " here: no goal)";
}

struct Spread {
    double least = 0, median = 0, most = 0;
};

std::optional<Spread> spreadOf(const std::string& name, long count) {
    const auto found = samples.find(name + "/" + std::to_string(count));
    if (found == samples.end() || found->second.empty()) {
        return std::nullopt;
    }
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return Spread{values.front(), median, values.back()};
}

std::string formatSpread(const std::optional<Spread>& spread) {
    if (!spread) {
        return "-";
    }
    return formatSeconds(spread->least) + " / " + formatSeconds(spread->median) + " / " +
           formatSeconds(spread->most);
}

// The save's figures run by run, beside its peer's, and its steps: smallest / median / largest.
void printSaveSpread() {
    std::printf("\nThe save run by run (smallest / median / largest of the runs; the ratio is the "
                "save's against the peer's median):\n\n");
    std::printf("| Step | N | Runs | Smallest / median / largest | Share of the save |\n");
    std::printf("|---|---|---|---|---|\n");
    for (long n : kSizes) {
        const auto save = spreadOf("save/saveTable", n);
        const auto peer = spreadOf("save/write", n);
        const auto runs = [&](const char* name) {
            const auto found = samples.find(std::string(name) + "/" + std::to_string(n));
            return found == samples.end() ? 0 : static_cast<int>(found->second.size());
        };
        std::printf("| Save (saveTable) | %ld | %d | %s | %s |\n", n, runs("save/saveTable"),
                    formatSpread(save).c_str(),
                    save && peer ? ratio(save->median, peer->median).c_str() : "-");
        std::printf("| Peer: write + fsync + rename | %ld | %d | %s | |\n", n, runs("save/write"),
                    formatSpread(peer).c_str());
        double total = 0;
        for (const char* step :
             {"save/step/sort", "save/step/write", "save/step/flush", "save/step/rename"}) {
            if (const auto spread = spreadOf(step, n)) {
                total += spread->median;
            }
        }
        for (const char* step : {"sort", "write", "flush", "rename"}) {
            const std::string name = std::string("save/step/") + step;
            const auto spread = spreadOf(name, n);
            char share[32] = "-";
            if (spread && total > 0) {
                std::snprintf(share, sizeof share, "%.0f %%", 100 * spread->median / total);
            }
            std::printf("| Step: %s | %ld | %d | %s | %s |\n", step, n, runs(name.c_str()),
                        formatSpread(spread).c_str(), share);
        }
    }
}

void printTable(const MedianCollector& medians) {
    const auto at = [&](const std::string& name, long count) {
        const std::string run = name + "/" + std::to_string(count);
        // A benchmark of one save per run carries its fixed count of iterations in its name.
        const auto seconds = medians.seconds(run + "/real_time");
        return seconds ? seconds : medians.seconds(run + "/iterations:1/real_time");
    };
    std::printf("\nCores: %d this process may use (affinity and CPU quota) of the machine's %u; "
                "the load and Find use up to %d threads, the one-thread path 1; the goals are "
                "those for %d cores\n",
                velstrom::usableProcessors(), std::thread::hardware_concurrency(),
                velstrom::workerThreads(), velstrom::workerThreads());
    std::printf("\n| Operation | N | Velstrom | Peer | Peer time | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    const auto row = [&](const char* what, long n, std::optional<double> ours, const char* peer,
                         std::optional<double> theirs, const std::string& goal) {
        std::printf("| %s | %ld | %s | %s | %s | %s | %s |\n", what, n, formatSeconds(ours).c_str(),
                    peer, formatSeconds(theirs).c_str(), ratio(ours, theirs).c_str(), goal.c_str());
    };
    const auto large = [](long n) { return n == kSizes.back(); };
    for (long n : kSizes) {
        const auto ours = at("load/loadTable", n);
        row("Load (loadTable)", n, ours, "one read() into fresh pages", at("load/read", n),
            large(n) ? goalForCores("<= 0.35x", 8) : "<= 1.2x");
        row("Load (loadTable)", n, ours, "the one-thread path", at("load/loadTable/oneThread", n),
            large(n) ? "" : "<= 1.0x");
    }
    const int threads = velstrom::workerThreads();
    for (long n : kSizes) {
        const auto ours = at("find/missing/findNextMatch", n);
        row("Find, no match", n, ours, "rg -F -i -c", at("find/missing/rg", n), "<= 1.0x");
        row("Find, no match", n, ours, "LC_ALL=C grep -F -i -c", at("find/missing/grep", n), "");
        row("Find, no match", n, ours, "memchr, one thread", at("find/memchr", n),
            n == kSizes.front()        ? goalForCores("<= 1.2x", 2)
            : large(n) && threads == 2 ? "<= 0.8x"
            : large(n)                 ? goalForCores("<= 0.5x", 3)
                                       : "");
        row("Find, no match", n, ours, ("memchr, " + std::to_string(threads) + " threads").c_str(),
            at("find/memchr/threads", n), large(n) && threads > 2 ? "<= 1.5x" : "");
        row("Find, no match", n, ours, "the one-thread path",
            at("find/missing/findNextMatch/oneThread", n), large(n) ? "" : "<= 1.0x");
    }
    for (long n : kSizes) {
        const auto ours = at("find/nearEnd/findNextMatch", n);
        row("Find, match near the end", n, ours, "rg -F -i -c", at("find/nearEnd/rg", n),
            "<= 1.0x");
        row("Find, match near the end", n, ours, "LC_ALL=C grep -F -i -c",
            at("find/nearEnd/grep", n), "");
    }
    for (long n : kSizes) {
        row("Save (sort + write + fsync + rename)", n, at("save/saveTable", n),
            "write + fsync + rename", at("save/write", n), "<= 1.5x");
    }
    printSaveSpread();
    for (long n : kSizes) {
        row("Sort order, random keys", n, at("sort/random", n), "-", std::nullopt, "");
        row("Sort order, sorted keys", n, at("sort/sorted", n), "-", std::nullopt, "");
        row("Sort order, 5 distinct keys", n, at("sort/fewDistinct", n), "-", std::nullopt, "");
        row("Sort order, an order built against the quicksort", n, at("sort/crafted", n), "-",
            std::nullopt, "");
        row("Sort the records in memory (sortTable), random keys", n, at("sort/sortTable", n), "-",
            std::nullopt, "");
    }
}

template <typename Function>
void add(const std::string& name, Function function, int iterations = 0) {
    auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), function);
    for (long n : kSizes) {
        benchmark->Arg(n);
    }
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
    if (iterations > 0) {
        benchmark->Iterations(iterations);
    }
}

std::string takeFlag(int& argc, char** argv, const std::string& flag) {
    std::string value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with(flag + "=")) {
            value = argument.substr(flag.size() + 1);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return value;
}

} // namespace

int main(int argc, char** argv) {
    dataRoot = takeFlag(argc, argv, "--data");
    scratchRoot = takeFlag(argc, argv, "--scratch");
    if (dataRoot.empty() || scratchRoot.empty()) {
        std::fprintf(stderr, "usage: %s --data=DIR --scratch=DIR [benchmark flags]\n", argv[0]);
        return 2;
    }
    dataRoot = fs::absolute(dataRoot);
    scratchRoot = fs::absolute(scratchRoot);

    add("load/loadTable", loadTable);
    add("load/loadTable/oneThread", onOneThread<loadTable>);
    add("load/read", readWholeFile);
    add("find/missing/findNextMatch", findMissing);
    add("find/missing/findNextMatch/oneThread", onOneThread<findMissing>);
    add("find/nearEnd/findNextMatch", findNearEnd);
    add("find/memchr", memchrScan);
    add("find/memchr/threads", memchrScanThreads);
    const std::vector<std::string> rg = {"rg", "-F", "-i", "-c"};
    const std::vector<std::string> grep = {"env", "LC_ALL=C", "grep", "-F", "-i", "-c"};
    add("find/missing/rg", [rg](benchmark::State& s) { externalSearch(s, rg, false); });
    add("find/nearEnd/rg", [rg](benchmark::State& s) { externalSearch(s, rg, true); });
    add("find/missing/grep", [grep](benchmark::State& s) { externalSearch(s, grep, false); });
    add("find/nearEnd/grep", [grep](benchmark::State& s) { externalSearch(s, grep, true); });
    add("sort/random", [](benchmark::State& s) { sortOrder(s, KeyOrder::random); });
    add("sort/sorted", [](benchmark::State& s) { sortOrder(s, KeyOrder::sorted); });
    add("sort/fewDistinct", [](benchmark::State& s) { sortOrder(s, KeyOrder::fewDistinct); });
    add("sort/crafted", [](benchmark::State& s) { sortOrder(s, KeyOrder::crafted); });
    add("sort/sortTable", sortRecords);
    // One save per run, so that each run is one sample of the spread.
    add("save/saveTable", saveTable, 1);
    add("save/write", writeFsyncRename, 1);
    add("save/steps", saveSteps, 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    printTable(medians);
    benchmark::Shutdown();
    return 0;
}
