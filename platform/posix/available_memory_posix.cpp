#include "platform/available_memory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace velstrom {
namespace {

constexpr std::uint64_t kUnknown = UINT64_MAX;

std::uint64_t pageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

// MemAvailable counts the page cache the system can drop as well as the free pages.
std::uint64_t systemAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:") {
            return kilobytes * 1024;
        }
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    return pages > 0 ? static_cast<std::uint64_t>(pages) * pageSize() : kUnknown;
}

// The room a resource limit leaves above what the process uses of it now.
std::uint64_t roomUnder(int resource, std::uint64_t used) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kUnknown;
    }
    const auto most = static_cast<std::uint64_t>(limit.rlim_cur);
    return most > used ? most - used : 0;
}

std::uint64_t numberIn(const std::string& path) {
    std::ifstream file(path);
    std::uint64_t value = 0;
    return file >> value ? value : kUnknown; // "max" reads as no number
}

// cgroup v2: the limit of this process's group and of every group above it.
std::uint64_t roomInControlGroup() {
    std::ifstream cgroup("/proc/self/cgroup");
    std::string line;
    std::string group;
    while (std::getline(cgroup, line)) {
        if (line.starts_with("0::")) {
            group = line.substr(3);
        }
    }
    std::uint64_t room = kUnknown;
    while (!group.empty()) {
        const std::string folder = group == "/" ? "/sys/fs/cgroup" : "/sys/fs/cgroup" + group;
        const std::uint64_t most = numberIn(folder + "/memory.max");
        const std::uint64_t used = numberIn(folder + "/memory.current");
        if (most != kUnknown && used != kUnknown) {
            room = std::min(room, most > used ? most - used : 0);
        }
        if (group == "/") {
            break;
        }
        const std::size_t slash = group.rfind('/');
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
    return room;
}

} // namespace

std::uint64_t availableMemory() {
    // /proc/self/statm: the address space's size and the data segment's, in pages.
    std::uint64_t addressSpace = 0;
    std::uint64_t resident = 0;
    std::uint64_t shared = 0;
    std::uint64_t text = 0;
    std::uint64_t library = 0;
    std::uint64_t data = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> addressSpace >> resident >> shared >> text >> library >> data;
    std::uint64_t room = systemAvailable();
    room = std::min(room, roomUnder(RLIMIT_AS, addressSpace * pageSize()));
    room = std::min(room, roomUnder(RLIMIT_DATA, data * pageSize()));
    return std::min(room, roomInControlGroup());
}

} // namespace velstrom
