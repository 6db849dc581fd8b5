// Times the load of a data file step by step, on either platform (the Windows build runs it
// under Wine): the memory the table takes, the reads on one thread and on the worker threads,
// and the whole loadTable, each as smallest / median / largest of several runs.
//
//   velstrom_load_timing FOLDER [RUNS]
//
// FOLDER holds the VELSTROM.DAT to load; the data file is not written.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/material_table.h"
#include "data/parallel_read.h"
#include "data/record_block.h"
#include "data/worker_threads.h"
#include "platform/usable_processors.h"

namespace {

using namespace velstrom;

void report(const char* what, std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("| %s | %.1f ms | %.1f ms | %.1f ms |\n", what, seconds.front() * 1e3, median * 1e3,
                seconds.back() * 1e3);
}

double timed(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    std::filesystem::current_path(argv[1]); // loadTable reads the working folder
    const std::string name = dataFileName(kDataFileReadName);
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 5;
    DataFile data;
    FileError error;
    if (!openDataFile(data, name, error)) {
        std::fprintf(stderr, "cannot open %s: %s\n", name.c_str(), error.reason.c_str());
        return 1;
    }
    const std::int32_t count = recordCount(data, error);
    closeDataFile(data);
    std::printf("%d records; %d processors usable, %d worker threads\n\n", count,
                usableProcessors(), workerThreads());
    std::printf("| Step | Smallest | Median | Largest |\n|---|---|---|---|\n");

    std::vector<double> memory, touch, oneThread, shared, whole;
    for (int run = 0; run < runs; ++run) {
        {
            RecordBlock block;
            memory.push_back(timed([&] { block.resize(static_cast<std::size_t>(count)); }));
            // Every page written once, as a read into it does: the commit's real cost.
            touch.push_back(timed([&] {
                char* bytes = reinterpret_cast<char*>(block.data());
                const std::size_t size = static_cast<std::size_t>(count) * kRecordSize;
                for (std::size_t at = 0; at < size; at += 4096) {
                    bytes[at] = 1;
                }
            }));
        }
        for (int parts : {1, workerThreads()}) {
            RecordBlock block;
            block.resize(static_cast<std::size_t>(count));
            openDataFile(data, name, error);
            const double seconds = timed([&] {
                readRecordsInParts(data, 1, static_cast<std::size_t>(count), block.data(), parts,
                                   error);
            });
            closeDataFile(data);
            (parts == 1 ? oneThread : shared).push_back(seconds);
        }
        MaterialTable table;
        whole.push_back(timed([&] { loadTable(table); }));
    }
    report("Memory for the table (reserve and commit)", memory);
    report("Every page of it touched once", touch);
    report("Read into fresh pages, one thread", oneThread);
    report("Read into fresh pages, the worker threads", shared);
    report("loadTable in the working folder", whole);
    return 0;
}
