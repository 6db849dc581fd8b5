#include "platform/usable_processors.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

#include <sched.h>
#include <unistd.h>

#include "platform/posix/cgroup_cpu_quota.h"

namespace velstrom {

namespace {

int affinityProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(CPU_COUNT(&set), 1);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

std::string firstLineOf(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The group of this process in the unified hierarchy: the "0::/path" line of /proc/self/cgroup.
std::string ownGroup() {
    std::ifstream file("/proc/self/cgroup");
    std::string line;
    while (std::getline(file, line)) {
        if (line.starts_with("0::")) {
            return line.substr(3);
        }
    }
    return {};
}

} // namespace

int processorsWithinQuota(std::string_view cpuMax, int processors) {
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) {
        return processors;
    }
    const std::string_view quotaText = cpuMax.substr(0, space);
    std::string_view periodText = cpuMax.substr(space + 1);
    while (!periodText.empty() && (periodText.back() == '\n' || periodText.back() == ' ')) {
        periodText.remove_suffix(1);
    }
    long long quota = 0;
    long long period = 0;
    const auto quotaRead =
        std::from_chars(quotaText.data(), quotaText.data() + quotaText.size(), quota);
    const auto periodRead =
        std::from_chars(periodText.data(), periodText.data() + periodText.size(), period);
    if (quotaRead.ec != std::errc{} || quotaRead.ptr != quotaText.data() + quotaText.size() ||
        periodRead.ec != std::errc{} || periodRead.ptr != periodText.data() + periodText.size() ||
        quota <= 0 || period <= 0) {
        return processors;
    }
    const long long allowed = (quota + period - 1) / period;
    return static_cast<int>(std::clamp<long long>(allowed, 1, std::max(processors, 1)));
}

int usableProcessors() {
    int processors = affinityProcessors();
    // A quota on any group above this one limits this one too.
    std::string group = ownGroup();
    while (!group.empty()) {
        const std::string folder = group == "/" ? "/sys/fs/cgroup" : "/sys/fs/cgroup" + group;
        processors = processorsWithinQuota(firstLineOf(folder + "/cpu.max"), processors);
        if (group == "/") {
            break;
        }
        const std::size_t slash = group.rfind('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
    }
    return processors;
}

std::uint64_t currentProcessId() {
    return static_cast<std::uint64_t>(getpid());
}

} // namespace velstrom
