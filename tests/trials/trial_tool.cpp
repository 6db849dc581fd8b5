// The reliability trials' helper: makes data files, and runs the program's load and save on
// them exactly as the program does at start and at exit, printing what the user would be told.
//
//   velstrom_trial make FILE COUNT [ORDER]  a data file of COUNT records in random order
//   velstrom_trial save [ADD] [DELETE] [PAUSE]
//                                           load VELSTROM.DAT here, add ADD records, delete
//                                           DELETE, wait PAUSE seconds (the window open),
//                                           save; prints the outcome
//   velstrom_trial load                     load only; prints the outcome and the count
//   velstrom_trial hold FILE SECONDS        hold FILE open with no sharing, as a load does
//   velstrom_trial check OLD NEW FILE       "old", "new" or "torn": which one FILE is
//   velstrom_trial load-speed FILE          one load against one plain read, in seconds
//   velstrom_trial expect FILE ADD DELETE   writes to stdout the file a save would give

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "data/data_file.h"
#include "data/material_table.h"
#include "platform/file_access.h"
#include "tests/support/sorted_in_place.h"

using namespace velstrom;

namespace {

MaterialRecord numbered(std::mt19937_64& random, long n) {
    MaterialRecord record{};
    char name[64];
    std::snprintf(name, sizeof name, "Material %010llu",
                  static_cast<unsigned long long>(random() % 10000000000ULL));
    setField(record, 0, name);
    setField(record, 1, "serial " + std::to_string(n));
    for (int field = 2; field < kFieldCount; ++field) {
        setField(record, field, "text of field " + std::to_string(field));
    }
    return record;
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        c = c == '\n' ? ' ' : c;
    }
    return text;
}

std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int make(const char* path, long count, unsigned long order) {
    std::mt19937_64 random(order);
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::perror(path);
        return 1;
    }
    for (long n = 0; n < count; ++n) {
        const MaterialRecord record = numbered(random, n);
        std::fwrite(&record, kRecordSize, 1, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

// The edits a trial makes: ADD new records after the loaded ones, then DELETE from the front.
void edit(MaterialTable& table, long add, long remove) {
    std::mt19937_64 random(99);
    for (long n = 0; n < add; ++n) {
        if (!appendSlot(table)) {
            break;
        }
        storeSlot(table, table.currentIndex, numbered(random, 1000000000L + n));
    }
    table.currentIndex = table.count > 0 ? 1 : 0;
    for (long n = 0; n < remove && table.count > 0; ++n) {
        deleteCurrent(table);
    }
    table.modified = true;
}

int save(long add, long remove, double pause) {
    MaterialTable table;
    const LoadOutcome loaded = loadTable(table);
    if (!loaded.readWhole) {
        std::printf("load: %s\n", oneLine(loaded.message).c_str());
    }
    edit(table, add, remove);
    std::printf("ready\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(pause));
    const SaveOutcome saved = saveTable(table);
    const char* status = !saved.failed ? "ok" : saved.written ? "written elsewhere" : "FAILED";
    std::printf("save: %s%s%s\n", status,
                saved.savedTo.empty() ? "" : (" -> " + saved.savedTo).c_str(),
                saved.message.empty() ? "" : (": " + saved.message).c_str());
    return saved.failed ? 3 : 0;
}

int load() {
    MaterialTable table;
    const LoadOutcome loaded = loadTable(table);
    std::printf("load: %s, %d records%s%s\n", loaded.readWhole ? "whole" : "NOT READ", table.count,
                loaded.message.empty() ? "" : ": ", oneLine(loaded.message).c_str());
    return loaded.readWhole ? 0 : 3;
}

int hold(const char* path, double seconds) {
    FileError error;
    OpenFile file = openUnshared(path, error);
    if (file.native < 0) {
        std::printf("hold: %s\n", error.reason.c_str());
        return 3;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    closeFile(file);
    return 0;
}

int expect(const char* path, long add, long remove) {
    // The same edits on the file's records, sorted the same way: what a save must write.
    if (chdir(path) != 0) {
        return 1;
    }
    MaterialTable table;
    loadTable(table);
    edit(table, add, remove);
    testing::sortTable(table);
    std::fwrite(table.slots.data(), kRecordSize, static_cast<std::size_t>(table.count), stdout);
    return 0;
}

int check(const char* oldPath, const char* newPath, const char* path) {
    const std::string now = slurp(path);
    if (now == slurp(oldPath)) {
        std::printf("old\n");
    } else if (now == slurp(newPath)) {
        std::printf("new\n");
    } else {
        std::printf("torn (%zu bytes)\n", now.size());
    }
    return 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int loadSpeed(const char* path) {
    const std::string folder = path;
    // One read of the whole file into fresh page-aligned memory: the floor a load can reach.
    const int fd = open((folder + "/VELSTROM.DAT").c_str(), O_RDONLY);
    if (fd < 0) {
        std::perror(path);
        return 1;
    }
    const off_t length = lseek(fd, 0, SEEK_END);
    auto start = std::chrono::steady_clock::now();
    void* buffer = mmap(nullptr, static_cast<std::size_t>(length), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const ssize_t got = pread(fd, buffer, static_cast<std::size_t>(length), 0);
    const double plain = secondsSince(start);
    munmap(buffer, static_cast<std::size_t>(length));
    close(fd);
    if (got != length || chdir(path) != 0) {
        return 1;
    }
    start = std::chrono::steady_clock::now();
    {
        MaterialTable table;
        loadTable(table);
        const double loaded = secondsSince(start);
        std::printf("load of %d records: %.3f s; one read() into fresh page-aligned memory: %.3f "
                    "s; ratio %.2f\n",
                    table.count, loaded, plain, loaded / plain);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "make" && argc >= 4) {
        return make(argv[2], std::atol(argv[3]), argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1);
    }
    if (verb == "save") {
        return save(argc > 2 ? std::atol(argv[2]) : 1, argc > 3 ? std::atol(argv[3]) : 0,
                    argc > 4 ? std::atof(argv[4]) : 0.0);
    }
    if (verb == "load") {
        return load();
    }
    if (verb == "hold" && argc == 4) {
        return hold(argv[2], std::atof(argv[3]));
    }
    if (verb == "check" && argc == 5) {
        return check(argv[2], argv[3], argv[4]);
    }
    if (verb == "load-speed" && argc == 3) {
        return loadSpeed(argv[2]);
    }
    if (verb == "expect" && argc == 5) {
        return expect(argv[2], std::atol(argv[3]), std::atol(argv[4]));
    }
    std::fprintf(stderr, "usage: see the comment at the top of trial_tool.cpp\n");
    return 2;
}
