// Replacing a file whole: a new file written beside it and renamed over it, or, where a rename
// would take the file from its owner or its group, the new contents written into the file
// itself with the old ones kept in a backup until the new ones are on disk. An outside change
// to a file held open is seen at the last moment and reported, never overwritten.

#include "platform/file_access.h"
#include "platform/posix/posix_file_support.h"
#include "platform/temporary_save_name.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace velstrom {

using namespace posix;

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

void callSwapped(const std::string& target) {
    if (const auto& hook = fileAccessTestHooks().swapped) {
        hook(target);
    }
}

// Hears of every change to one file's contents or attributes from the moment it starts: a
// write, a cut, times set back, through any name or any descriptor, even one opened long
// before. The swap that puts the new file in its place sets the change time of both files, so
// after it the change time can no longer tell a change made in the moment before; an event
// can. A rename is not heard as a change, so the swap itself is not. Where the system gives no
// watch (no inotify, its limits reached) it hears nothing, and the file's state alone is
// compared.
class ChangeWatch {
  public:
    explicit ChangeWatch(int held) {
#if defined(__linux__)
        watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The watch is on the file that held is, whatever name it has now: the descriptor's
        // entry in /proc leads to it.
        const std::string self = "/proc/self/fd/" + std::to_string(held);
        if (watch_ >= 0 && inotify_add_watch(watch_, self.c_str(), IN_MODIFY | IN_ATTRIB) < 0) {
            close(watch_);
            watch_ = -1;
        }
#else
        (void)held;
#endif
    }
    ~ChangeWatch() {
        if (watch_ >= 0) {
            close(watch_);
        }
    }
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    bool heardChange() {
#if defined(__linux__)
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t got = watch_ >= 0 ? read(watch_, events, sizeof events) : -1;
            if (got <= 0) {
                return heard_;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                // An overflowed queue may have lost a change.
                heard_ = heard_ || (event->mask & (IN_MODIFY | IN_ATTRIB | IN_Q_OVERFLOW)) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
#else
        return false;
#endif
    }

  private:
    int watch_ = -1;
    bool heard_ = false;
};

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
                        setModeAsWanted(backup, old.st_mode & 0666) && fsync(backup) == 0;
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
                const FileStamp* expected, ChangeWatch* watch, FileError& error) {
#ifdef RENAME_EXCHANGE
    if (expected &&
        renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        callSwapped(target);
        // A swap sets the change time of both files: their identity, length and modification
        // time, and the watch for the change time's part, tell whether the old one is still
        // the one expected.
        struct stat swappedOut {};
        struct stat now {};
        const bool asExpected =
            stat(temporary.c_str(), &swappedOut) == 0 && sameFile(stampOf(swappedOut), *expected) &&
            fstat(held, &now) == 0 && now.st_size == expected->length &&
            stampOf(now).modifiedTime == expected->modifiedTime && !(watch && watch->heardChange());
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
    (void)watch;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int number = errno;
        unlink(temporary.c_str());
        fail(error, number);
        return false;
    }
    return true;
}

// The old file's pages in the cache go when it is let go after the rename, and for a large
// table the kernel takes a while to free them (1.66 GB: 0.17 s), all of it after the file is
// safe, with the window still waiting. They are dropped on a thread of their own while the new
// file is written instead: the table is in memory, and nothing reads the old file again.
class OldPagesDropped {
  public:
    explicit OldPagesDropped(int held) {
        // A small file's pages go in no time: a thread would cost more than it saves.
        constexpr off_t kWorthAThread = off_t{64} << 20;
        struct stat status {};
        if (held < 0 || fstat(held, &status) != 0 || status.st_size < kWorthAThread) {
            return;
        }
        try {
            dropping_ = std::thread([held] { posix_fadvise(held, 0, 0, POSIX_FADV_DONTNEED); });
        } catch (const std::system_error&) {
            // No thread to be had: the pages go at the end as before.
        }
    }
    ~OldPagesDropped() {
        if (dropping_.joinable()) {
            dropping_.join();
        }
    }
    OldPagesDropped(const OldPagesDropped&) = delete;
    OldPagesDropped& operator=(const OldPagesDropped&) = delete;

  private:
    std::thread dropping_;
};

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
            if (!setOwnerAsWanted(fd, old.st_uid, old.st_gid)) {
                return abandon(errno);
            }
        } else if (!administrator && old.st_gid != groupOfNewFileIn(folderStatus) &&
                   !setOwnerAsWanted(fd, static_cast<uid_t>(-1), old.st_gid)) {
            // The owner, but not of the file's group: only the file itself keeps it.
            close(fd);
            unlink(temporary.c_str());
            return writeInPlace(folder, base, target, old, held, expectedIfHeld, pieces, error);
        }
        if (!setModeAsWanted(fd, old.st_mode & 07777)) {
            return abandon(errno);
        }
    }
    const OldPagesDropped dropping(held);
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
    std::optional<ChangeWatch> watch;
    if (held >= 0) {
        // From before the last look on: what the look misses, the watch hears.
        watch.emplace(held);
        callLastLook(target);
        if (!stillAsExpected(held, target, expected) || watch->heardChange()) {
            unlink(temporary.c_str());
            markReplaced(error);
            return false;
        }
    }
    if (!putInPlace(temporary, target, held, expectedIfHeld, watch ? &*watch : nullptr, error)) {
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
