#include "platform/file_access.h"
#include "platform/temporary_save_name.h"
#include "platform/write_progress.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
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

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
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
// The writer of a temporary file's name as a process id; 0 for any other name.
pid_t writerOf(const TemporarySaveName& parsed) {
    if (parsed.writer == 0 ||
        parsed.writer > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) {
        return 0;
    }
    return static_cast<pid_t>(parsed.writer);
}

bool processHasEnded(pid_t pid) {
    // EPERM: it runs, as another user.
    return pid != getpid() && kill(pid, 0) == -1 && errno == ESRCH;
}

} // namespace

std::vector<std::string>
removeAbandonedTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>& isOurs) {
    std::vector<std::string> removed;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return removed;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        const TemporarySaveName parsed = parseTemporarySaveName(name);
        const pid_t writer = writerOf(parsed);
        if (writer == 0 || !isOurs(parsed.target)) {
            continue;
        }
        struct stat status {};
        if (lstat(joinPath(folder, std::string(name)).c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
            continue;
        }
        if (processHasEnded(writer)) {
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
    const std::string stem = temporarySaveStem(base, static_cast<std::uint64_t>(getpid()));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temporary = joinPath(folder, stem + std::to_string(attempt));
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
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

OpenFile openUnshared(const std::string& path, FileError& error) {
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
    int fd = open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
    file.writable = true;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
        fd = open(path.c_str(), O_RDONLY | kOpenFlags);
        file.writable = false;
    }
    if (fd < 0) {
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

std::string findNameIgnoringCase(const std::string& directory, const std::string& name) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) {
        return name;
    }
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (candidate == name) {
            found = name;
            break;
        }
        // Of several names that differ only in case, the same one is chosen every time.
        if (equalIgnoringCase(candidate, name) && (found.empty() || candidate < found)) {
            found = candidate;
        }
    }
    closedir(dir);
    return found.empty() ? name : found;
}

bool createNewFile(const std::string& path, FileError& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail(error, errno);
        return false;
    }
    close(fd);
    return true;
}

std::string fileSystemNameOfUtf8(std::string_view utf8) {
    return std::string(utf8);
}

bool replaceFileAtomically(const std::string& path, std::span<const ByteRange> pieces,
                           FileError& error, LinkHandling links) {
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

    removeLeftovers(folder, base);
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
        if (geteuid() == 0 && (old.st_uid != geteuid() || old.st_gid != getegid())) {
            if (fchown(fd, old.st_uid, old.st_gid) != 0) {
                return abandon(errno);
            }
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
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int number = errno;
        unlink(temporary.c_str());
        fail(error, number);
        return false;
    }
    // The rename reaches the disk with the folder. Some file systems cannot flush a folder;
    // the new file is in place all the same.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

// A rename replaces a file that is open, and the lock stays on the old file until it is let
// go: no other copy of the program can slip in between.
bool replaceHeldFile(OpenFile& held, const std::string& path, std::span<const ByteRange> pieces,
                     FileError& error) {
    const bool replaced = replaceFileAtomically(path, pieces, error);
    closeFile(held);
    return replaced;
}

} // namespace velstrom
