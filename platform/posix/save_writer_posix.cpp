// Who writes a save (machine, boot, process id space, process), and the sweep of temporary
// files whose writer has provably ended.

#include "platform/file_access.h"
#include "platform/native_save_temporaries.h"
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

namespace {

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

std::vector<std::string> entryNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

// Never another user's file, nor what a link leads to.
bool mayBeSaveTemporary(const std::string& folder, const std::string& name, bool toRemove) {
    struct stat status {};
    return !toRemove || (lstat(pathInFolder(folder, name).c_str(), &status) == 0 &&
                         S_ISREG(status.st_mode) && status.st_uid == geteuid());
}

} // namespace velstrom
