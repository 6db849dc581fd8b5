#include "platform/file_access.h"
#include "platform/name_rules.h"
#include "platform/temporary_save_name.h"
#include "platform/write_progress.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace velstrom {

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// The system's text, starting in lower case so that it reads on after a colon.
std::string reasonOf(int number) {
    std::string reason = std::strerror(number);
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z' &&
        !(reason.size() > 1 && reason[1] >= 'A' && reason[1] <= 'Z')) {
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    }
    return reason;
}

void fail(FileError& error, int number) {
    error.reason = reasonOf(number);
}

int descriptor(const OpenFile& file) {
    return static_cast<int>(file.native);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder == ".") {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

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

namespace {

void removeLeftovers(const std::string& folder, const std::string& base) {
    removeAbandonedTemporaries(folder, [&](std::string_view target) { return target == base; });
}

int createTemporary(const std::string& folder, const std::string& base, mode_t mode,
                    std::string& temporary) {
    int fd = -1;
    int number = 0;
    const bool created = createWithFreeName(
        joinPath(folder, temporarySaveStem(base, thisSaveWriter())), temporary,
        [&](const std::string& name, bool& exists) {
            fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            number = errno;
            exists = fd < 0 && number == EEXIST;
            return fd >= 0;
        });
    if (!created) {
        errno = number == 0 ? EEXIST : number;
        return -1;
    }
    return fd;
}

// writev takes at most IOV_MAX pieces and may write fewer bytes than asked; both are handled.
// A write takes at most kLargestWrite bytes, so that a watch of the progress hears of it while
// a large file is written, at a cost of one call per 8 MB.
constexpr std::size_t kLargestWrite = 8u << 20;

// The disk starts on each run of bytes as soon as it is written, while the next ones are copied,
// instead of all at the flush; a run some way behind, on its way by then, is waited for and
// leaves the cache, so that a few tens of megabytes of memory take the whole file instead of
// fresh pages for each of its bytes, and the flush at the end has little left to do. Where the
// system cannot, the flush writes it all as before.
constexpr std::size_t kWrittenAhead = 8 * kLargestWrite;

void startWriteBack(int fd, off_t offset, std::size_t size) {
#if defined(__linux__)
    sync_file_range(fd, offset, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    const off_t end = offset + static_cast<off_t>(size);
    if (end > static_cast<off_t>(kWrittenAhead)) {
        const off_t behind = end - static_cast<off_t>(kWrittenAhead);
        const off_t from = std::max<off_t>(behind - static_cast<off_t>(size), 0);
        sync_file_range(fd, from, behind - from,
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                            SYNC_FILE_RANGE_WAIT_AFTER);
        posix_fadvise(fd, from, behind - from, POSIX_FADV_DONTNEED);
    }
#else
    (void)fd;
    (void)offset;
    (void)size;
#endif
}

bool writePieces(int fd, std::span<const ByteRange> pieces, FileError& error) {
    off_t offset = 0;
    std::vector<iovec> batch;
    std::size_t next = 0;
    std::size_t doneInFirst = 0; // bytes of pieces[next] already written
    while (next < pieces.size()) {
        batch.clear();
        std::size_t asked = 0;
        for (std::size_t k = next;
             k < pieces.size() && batch.size() < IOV_MAX && asked < kLargestWrite; ++k) {
            const std::size_t skip = (k == next) ? doneInFirst : 0;
            if (pieces[k].size > skip) {
                const std::size_t size = std::min(pieces[k].size - skip, kLargestWrite - asked);
                batch.push_back(
                    {const_cast<char*>(static_cast<const char*>(pieces[k].data)) + skip, size});
                asked += size;
            }
        }
        if (batch.empty()) {
            break;
        }
        const ssize_t written = writev(fd, batch.data(), static_cast<int>(batch.size()));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(error, errno);
            return false;
        }
        if (written == 0) {
            fail(error, EIO);
            return false;
        }
        noteBytesWritten(static_cast<std::uint64_t>(written));
        startWriteBack(fd, offset, static_cast<std::size_t>(written));
        offset += static_cast<off_t>(written);
        auto left = static_cast<std::size_t>(written);
        while (next < pieces.size()) {
            const std::size_t remaining = pieces[next].size - doneInFirst;
            if (left < remaining) {
                doneInFirst += left;
                break;
            }
            left -= remaining;
            ++next;
            doneInFirst = 0;
        }
    }
    return true;
}

} // namespace

OpenFile openUnshared(const std::string& path, FileError& error, MissingFile missing) {
    OpenFile file;
    // Opening a pipe for reading waits for a writer, and opening a device may act on it (a tape
    // rewinds): only a regular file is opened at all. O_NONBLOCK covers a file swapped for one
    // of those between the look and the open; it means nothing to a regular file.
    struct stat before {};
    if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        error.reason = "it is not a regular file";
        return file;
    }
    constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int create = missing == MissingFile::create ? O_CREAT : 0;
    int fd = open(path.c_str(), O_RDWR | create | kOpenFlags, 0666);
    file.writable = true;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
        fd = open(path.c_str(), O_RDONLY | kOpenFlags);
        file.writable = false;
    }
    if (fd < 0) {
        error.missing = errno == ENOENT;
        fail(error, errno);
        file.writable = false;
        return file;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        fail(error, errno);
        close(fd);
        return OpenFile{};
    }
    if (!S_ISREG(status.st_mode)) {
        error.reason = "it is not a regular file";
        close(fd);
        return OpenFile{};
    }
    // An administrator may open anything for writing; the user's "read-only" is the mode bits.
    if ((status.st_mode & kAnyWrite) == 0) {
        file.writable = false;
    }
    // flock locks belong to the open file, so a second open in this very process is refused
    // just as one in another copy of the program is.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == EWOULDBLOCK) {
            error.reason = "the file is in use by another program";
            error.inUse = true;
        } else {
            fail(error, errno);
        }
        close(fd);
        return OpenFile{};
    }
    file.native = fd;
    return file;
}

std::int64_t fileLength(const OpenFile& file, FileError& error) {
    struct stat status {};
    if (fstat(descriptor(file), &status) != 0) {
        fail(error, errno);
        return 0;
    }
    return status.st_size;
}

FileStamp fileStamp(const OpenFile& file, FileError& error) {
    struct stat status {};
    if (fstat(descriptor(file), &status) != 0) {
        fail(error, errno);
        return {};
    }
    auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

std::size_t readAt(const OpenFile& file, std::int64_t offset, void* buffer, std::size_t size,
                   FileError& error) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(descriptor(file), static_cast<char*>(buffer) + done, size - done,
                                  static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(error, errno);
            break;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    if (const auto& hook = fileAccessTestHooks().afterRead) {
        hook();
    }
    return done;
}

bool writeAt(const OpenFile& file, std::int64_t offset, const void* data, std::size_t size,
             FileError& error) {
    if (!file.writable) {
        error.reason = "the file is read-only";
        return false;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put =
            pwrite(descriptor(file), static_cast<const char*>(data) + done, size - done,
                   static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(error, errno);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool cutAt(const OpenFile& file, std::int64_t length, FileError& error) {
    if (!file.writable) {
        error.reason = "the file is read-only";
        return false;
    }
    if (ftruncate(descriptor(file), static_cast<off_t>(length)) != 0) {
        fail(error, errno);
        return false;
    }
    return true;
}

void closeFile(OpenFile& file) {
    if (file.native >= 0) {
        close(descriptor(file));
    }
    file.native = -1;
    file.writable = false;
}

std::string userDocumentsFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return home;
    }
    if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir && *user->pw_dir == '/') {
        return user->pw_dir;
    }
    return {};
}

std::string sideFileFolder(const std::string& /*dataFile*/) {
    return {};
}

std::string findNameIgnoringCase(const std::string& directory, const std::string& name) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) {
        return name;
    }
    NameChoice choice(name);
    while (const dirent* entry = readdir(dir)) {
        if (choice.offer(entry->d_name)) {
            break;
        }
    }
    closedir(dir);
    return choice.chosenOrWanted();
}

bool createNewFile(const std::string& path, FileError& error, const std::string& like) {
    struct stat model {};
    const mode_t mode =
        (!like.empty() && stat(like.c_str(), &model) == 0) ? ((model.st_mode & 0066) | 0600) : 0600;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        fail(error, errno);
        return false;
    }
    // The umask takes bits away, never adds them: the bits asked for are set exactly, so that
    // whoever may read the data file may read the copy too.
    fchmod(fd, mode);
    close(fd);
    return true;
}

std::string fileSystemNameOfUtf8(std::string_view utf8) {
    return std::string(utf8);
}

bool entryExists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : joinPath(folder, name);
}

FolderAndName linkDestination(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return {};
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    const std::string destination(resolved);
    std::free(resolved);
    return {folderOf(destination), baseNameOf(destination)};
}

namespace {

FileStamp stampOf(const struct stat& status) {
    auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

bool sameFile(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.fileNumber == b.fileNumber;
}

// The rename reaches the disk with the folder. Some file systems cannot flush a folder; the
// new file is in place all the same.
void flushFolder(const std::string& folder) {
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
}

// The group that a file created in the folder gets: the folder's own where its setgid bit is
// set, else the creator's.
gid_t groupOfNewFileIn(const struct stat& folder) {
    return (folder.st_mode & S_ISGID) ? folder.st_gid : getegid();
}

// Whether the file held open is still the one at target, unchanged since expected.
bool stillAsExpected(int held, const std::string& target, const FileStamp& expected) {
    struct stat now {};
    struct stat there {};
    return fstat(held, &now) == 0 && stampOf(now) == expected &&
           stat(target.c_str(), &there) == 0 && sameFile(stampOf(there), expected);
}

void markReplaced(FileError& error) {
    error.reason = "another program changed it or put another file in its place";
    error.replaced = true;
}

void callLastLook(const std::string& target) {
    if (const auto& hook = fileAccessTestHooks().lastLook) {
        hook(target);
    }
}

// Copies the whole of from into to, from its start; to ends where from ends.
bool copyContents(int from, int to, FileError& error) {
    std::vector<char> buffer(1 << 20);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail(error, errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        const ByteRange piece{buffer.data(), static_cast<std::size_t>(got)};
        if (lseek(to, offset, SEEK_SET) < 0 || !writePieces(to, {&piece, 1}, error)) {
            if (!error) {
                fail(error, errno);
            }
            return false;
        }
        offset += got;
    }
    if (ftruncate(to, offset) != 0) {
        fail(error, errno);
        return false;
    }
    return true;
}

std::int64_t totalSize(std::span<const ByteRange> pieces) {
    std::int64_t total = 0;
    for (const ByteRange& piece : pieces) {
        total += static_cast<std::int64_t>(piece.size);
    }
    return total;
}

// Copies the file's contents, flushed, to a new backup beside it: written under a temporary
// file's name and given the backup's name only once whole, so that a backup found later is
// always whole. Returns the backup's full name, empty on failure.
std::string writeBackup(int fd, const std::string& folder, const std::string& base,
                        const struct stat& old, FileError& error) {
    std::string temporary;
    const int backup = createTemporary(folder, base, old.st_mode & 0666, temporary);
    if (backup < 0) {
        fail(error, errno);
        return {};
    }
    const bool copied = copyContents(fd, backup, error) &&
                        fchmod(backup, old.st_mode & 0666) == 0 && fsync(backup) == 0;
    if (!copied && !error) {
        fail(error, errno);
    }
    if (close(backup) != 0 && copied) {
        fail(error, errno);
    }
    std::string name;
    if (!error) {
        for (int n = 1; n <= 1000; ++n) {
            const std::string candidate = joinPath(folder, saveBackupName(base, n));
            if (link(temporary.c_str(), candidate.c_str()) == 0) {
                name = candidate;
                break;
            }
            if (errno != EEXIST) {
                fail(error, errno);
                break;
            }
        }
        if (name.empty() && !error) {
            fail(error, EEXIST);
        }
    }
    unlink(temporary.c_str());
    if (!name.empty()) {
        flushFolder(folder);
    }
    return name;
}

// The new contents into the file itself, its old contents kept in a backup until the new ones
// are on disk. held: the file as this program holds it open, or -1; expected: its state at the
// start of the replace, when held.
bool writeInPlace(const std::string& folder, const std::string& base, const std::string& target,
                  const struct stat& old, int held, const FileStamp* expected,
                  std::span<const ByteRange> pieces, FileError& error) {
    const int fd = held >= 0 ? held : open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        fail(error, errno);
        return false;
    }
    auto finish = [&](bool done) {
        if (fd != held) {
            close(fd);
        }
        return done;
    };
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || opened.st_ino != old.st_ino || opened.st_dev != old.st_dev) {
        markReplaced(error);
        return finish(false);
    }
    const std::string backup = writeBackup(fd, folder, base, old, error);
    if (backup.empty()) {
        return finish(false);
    }
    callLastLook(target);
    if (expected && !stillAsExpected(fd, target, *expected)) {
        unlink(backup.c_str());
        markReplaced(error);
        return finish(false);
    }
    const bool written = lseek(fd, 0, SEEK_SET) == 0 && writePieces(fd, pieces, error) &&
                         ftruncate(fd, static_cast<off_t>(totalSize(pieces))) == 0 &&
                         fsync(fd) == 0;
    if (!written) {
        if (!error) {
            fail(error, errno);
        }
        // The old contents go back; the backup stays only where even that fails.
        const int copy = open(backup.c_str(), O_RDONLY | O_CLOEXEC);
        FileError restoring;
        if (copy >= 0 && copyContents(copy, fd, restoring) && fsync(fd) == 0) {
            close(copy);
            unlink(backup.c_str());
        } else {
            if (copy >= 0) {
                close(copy);
            }
            error.reason += "; what the file held before is kept in \"" + backup + "\"";
        }
        return finish(false);
    }
    unlink(backup.c_str());
    flushFolder(folder);
    return finish(true);
}

// Puts temporary in target's place. Where the file system can swap the two in one step, the
// file swapped out is looked at once more and swapped back in if it is not the one expected.
bool putInPlace(const std::string& temporary, const std::string& target, int held,
                const FileStamp* expected, FileError& error) {
#ifdef RENAME_EXCHANGE
    if (expected &&
        renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // A swap sets the change time of both files; their identity, length and modification
        // time tell whether the old one is still the one expected.
        struct stat swappedOut {};
        struct stat now {};
        const bool asExpected = stat(temporary.c_str(), &swappedOut) == 0 &&
                                sameFile(stampOf(swappedOut), *expected) &&
                                fstat(held, &now) == 0 && now.st_size == expected->length &&
                                stampOf(now).modifiedTime == expected->modifiedTime;
        if (!asExpected) {
            markReplaced(error);
            if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) ==
                0) {
                unlink(temporary.c_str());
            } else {
                // The other program's file stays where the swap put it, never removed.
                error.reason += "; its new contents are in \"" + temporary + "\"";
            }
            return false;
        }
        unlink(temporary.c_str());
        return true;
    }
#endif
    (void)held;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int number = errno;
        unlink(temporary.c_str());
        fail(error, number);
        return false;
    }
    return true;
}

// The replace; held is the file as this program holds it open (-1 for none), which must still
// be the one at path, unchanged, at the last moment.
bool replaceFile(const std::string& path, std::span<const ByteRange> pieces, FileError& error,
                 LinkHandling links, int held) {
    std::string target = path;
    struct stat link {};
    const bool isLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (isLink && links == LinkHandling::replaceTarget) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const std::string folder = folderOf(target);
    const std::string base = baseNameOf(target);

    FileStamp expected;
    if (held >= 0) {
        struct stat heldStatus {};
        if (fstat(held, &heldStatus) != 0) {
            fail(error, errno);
            return false;
        }
        expected = stampOf(heldStatus);
    }
    const FileStamp* const expectedIfHeld = held >= 0 ? &expected : nullptr;

    struct stat folderStatus {};
    if (stat(folder.c_str(), &folderStatus) != 0) {
        fail(error, errno);
        return false;
    }
    if ((folderStatus.st_mode & kAnyWrite) == 0) {
        error.reason = "the folder is read-only";
        return false;
    }
    // A link that is to give way counts as no file: rename() replaces the link itself, never
    // what it leads to, and nothing of the file it leads to (its bits, its owner) is taken over.
    const bool linkGivesWay = isLink && links == LinkHandling::replaceLink;
    struct stat old {};
    bool exists = false;
    if (!linkGivesWay) {
        exists = stat(target.c_str(), &old) == 0;
        if (!exists && errno != ENOENT) {
            fail(error, errno);
            return false;
        }
    }
    if (exists && !S_ISREG(old.st_mode)) {
        error.reason = "a folder or device of that name is in the way";
        return false;
    }
    // A rename needs only the folder's permission; the file's own bits must be asked directly.
    if (exists && ((old.st_mode & kAnyWrite) == 0 || access(target.c_str(), W_OK) != 0)) {
        error.reason = "the file is read-only";
        return false;
    }
    if (held >= 0 && exists && !sameFile(stampOf(old), expected)) {
        markReplaced(error);
        return false;
    }

    removeLeftovers(folder, base);
    // Only an administrator can give a new file another user's ownership: anyone else writing
    // another user's file (a teacher's, in a folder the class shares) writes into it.
    const bool administrator = geteuid() == 0;
    if (exists && !administrator && old.st_uid != geteuid()) {
        return writeInPlace(folder, base, target, old, held, expectedIfHeld, pieces, error);
    }
    std::string temporary;
    const int fd = createTemporary(folder, base, exists ? (old.st_mode & 07777) : 0666, temporary);
    if (fd < 0) {
        fail(error, errno);
        return false;
    }
    auto abandon = [&](int number) {
        if (number != 0) {
            fail(error, number);
        }
        close(fd);
        unlink(temporary.c_str());
        return false;
    };
    if (exists) {
        // open() applied the umask; the new file gets exactly the old one's bits and owner.
        if (administrator && (old.st_uid != geteuid() || old.st_gid != getegid())) {
            if (fchown(fd, old.st_uid, old.st_gid) != 0) {
                return abandon(errno);
            }
        } else if (!administrator && old.st_gid != groupOfNewFileIn(folderStatus) &&
                   fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // The owner, but not of the file's group: only the file itself keeps it.
            close(fd);
            unlink(temporary.c_str());
            return writeInPlace(folder, base, target, old, held, expectedIfHeld, pieces, error);
        }
        if (fchmod(fd, old.st_mode & 07777) != 0) {
            return abandon(errno);
        }
    }
    if (!writePieces(fd, pieces, error)) {
        return abandon(0);
    }
    if (fsync(fd) != 0) {
        return abandon(errno);
    }
    if (close(fd) != 0) {
        const int number = errno;
        unlink(temporary.c_str());
        fail(error, number);
        return false;
    }
    if (held >= 0) {
        callLastLook(target);
        if (!stillAsExpected(held, target, expected)) {
            unlink(temporary.c_str());
            markReplaced(error);
            return false;
        }
    }
    if (!putInPlace(temporary, target, held, expectedIfHeld, error)) {
        return false;
    }
    flushFolder(folder);
    return true;
}

} // namespace

bool replaceFileAtomically(const std::string& path, std::span<const ByteRange> pieces,
                           FileError& error, LinkHandling links) {
    return replaceFile(path, pieces, error, links, -1);
}

// A rename replaces a file that is open, and the lock stays on the old file until it is let
// go: no other copy of the program can slip in between.
bool replaceHeldFile(OpenFile& held, const std::string& path, std::span<const ByteRange> pieces,
                     FileError& error) {
    const bool replaced =
        replaceFile(path, pieces, error, LinkHandling::replaceTarget, descriptor(held));
    closeFile(held);
    return replaced;
}

std::vector<std::string> unfinishedSaveBackups(const std::string& path) {
    std::string target = path;
    struct stat link {};
    const bool isLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (char* resolved = isLink ? realpath(path.c_str(), nullptr) : nullptr) {
        target = resolved;
        std::free(resolved);
    }
    const std::string folder = folderOf(target);
    const std::string base = baseNameOf(target);
    std::vector<std::string> found;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return found;
    }
    while (const dirent* entry = readdir(dir)) {
        if (saveBackupTarget(entry->d_name) == base) {
            found.push_back(joinPath(folder, entry->d_name));
        }
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace velstrom
