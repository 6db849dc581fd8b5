// Who writes a save (machine, boot, process id space, process), and the sweep of temporary
// files whose writer has provably ended.

#include "platform/file_access.h"
#include "platform/posix/posix_file_support.h"
#include "platform/temporary_save_name.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velstrom {

using namespace posix;

namespace {

// A temporary file left behind by a process that was killed mid-save belongs to nobody; it is
// removed at the next start and the next time the same file is replaced.
bool processHasEnded(std::uint64_t process) {
    if (process > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    const auto pid = static_cast<pid_t>(process);
    // EPERM: it runs, as another user.
    return pid != getpid() && kill(pid, 0) == -1 && errno == ESRCH;
}

std::string firstLineOf(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    line.erase(std::remove(line.begin(), line.end(), '-'), line.end());
    return line;
}

// The machine and its boot, which every process of it shares.
SaveWriter writerOfThisMachine() {
    SaveWriter self;
    self.machine = writerPart(firstLineOf("/etc/machine-id"));
    if (self.machine == kUnknownPart) {
        self.machine = writerPart(firstLineOf("/var/lib/dbus/machine-id"));
    }
    self.boot = writerPart(firstLineOf("/proc/sys/kernel/random/boot_id"));
    // Both are 128 random bits in hex; 64 of them tell machines and boots apart as surely, and
    // keep the names short.
    self.machine.resize(std::min<std::size_t>(self.machine.size(), 16));
    self.boot.resize(std::min<std::size_t>(self.boot.size(), 16));
    return self;
}

} // namespace

SaveWriter thisSaveWriter() {
    static const SaveWriter machine = writerOfThisMachine();
    SaveWriter self = machine;
    // Asked each time: a child of fork() is another writer, and may have moved into a process
    // id namespace of its own; the namespace's inode number names it for as long as it lives.
    struct stat space {};
    self.idSpace = stat("/proc/self/ns/pid", &space) == 0
                       ? std::to_string(static_cast<std::uint64_t>(space.st_ino))
                       : std::string(kUnknownPart);
    self.process = static_cast<std::uint64_t>(getpid());
    return self;
}

std::vector<std::string>
removeAbandonedTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>& isOurs) {
    std::vector<std::string> removed;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return removed;
    }
    const SaveWriter self = thisSaveWriter();
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        const TemporarySaveName parsed = parseTemporarySaveName(name);
        if (!parsed.valid || !isOurs(parsed.target)) {
            continue;
        }
        struct stat status {};
        if (lstat(joinPath(folder, std::string(name)).c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
            continue;
        }
        if (writerHasEnded(parsed.writer, self, processHasEnded)) {
            stale.emplace_back(name);
        }
    }
    closedir(dir);
    for (const std::string& name : stale) {
        if (unlink(joinPath(folder, name).c_str()) == 0) {
            removed.push_back(name);
        }
    }
    return removed;
}

std::vector<std::string>
runningSaveTemporaries(const std::string& folder,
                       const std::function<bool(std::string_view target)>& isOurs) {
    std::vector<std::string> running;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return running;
    }
    const SaveWriter self = thisSaveWriter();
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        const TemporarySaveName parsed = parseTemporarySaveName(name);
        if (parsed.valid && isOurs(parsed.target) &&
            !writerHasEnded(parsed.writer, self, processHasEnded)) {
            running.emplace_back(name);
        }
    }
    closedir(dir);
    return running;
}

} // namespace velstrom
