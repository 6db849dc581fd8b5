// Setting a new file's permission bits and owner to those of the file it replaces, on file
// systems that keep them and on those that keep none (a USB stick).

#include "platform/posix/posix_file_support.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace velstrom::posix {

namespace {

#if defined(__linux__)
#ifndef EXFAT_SUPER_MAGIC
#define EXFAT_SUPER_MAGIC 0x2011BAB0
#endif
#endif

// Whether the failed call (its error number) only says that the file system keeps no modes or
// owners of its own, so that nothing is lost by going on without them. FAT and exFAT keep
// neither: every file shows the modes and the owner given when the stick was mounted, and the
// kernel's drivers refuse a change with EPERM (or take it silently, with the "quiet" option);
// a FUSE driver without them (fusefat) does not implement the call at all (ENOSYS). EPERM from
// any other file system is a refusal where modes matter (a security module, a file the
// process may not change): there the save stops, as it always has, rather than give a class
// folder's file bits or an owner other than its own. EPERM from a FUSE file system is taken
// as such a refusal too: FUSE covers file systems that keep modes (sshfs, bindfs), and one
// that keeps none says so with ENOSYS or takes the call without a word (exFAT's).
bool fileSystemKeepsNone(int fd, int number) {
    if (number != ENOSYS && number != EPERM && number != EOPNOTSUPP) {
        return false;
    }
#if defined(__linux__)
    struct statfs fileSystem {};
    if (fstatfs(fd, &fileSystem) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(fileSystem.f_type)) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
        return true;
    case FUSE_SUPER_MAGIC:
        return number == ENOSYS;
    default:
        return false;
    }
#else
    (void)fd;
    return number == ENOSYS;
#endif
}

} // namespace

// A file that open() made has the bits asked for less the umask: never more open than the file
// it replaces, but perhaps without the group's write bit that a class's file needs. So the
// bits are set exactly, and going on without them is right only where no file has any.
bool setModeAsWanted(int fd, mode_t mode) {
    if (fchmod(fd, mode) == 0) {
        return true;
    }
    const int number = errno;
    // A file that has the bits already lacks nothing, whatever the refusal meant.
    struct stat now {};
    if (fstat(fd, &now) == 0 && (now.st_mode & 07777) == mode) {
        return true;
    }
    if (fileSystemKeepsNone(fd, number)) {
        return true;
    }
    errno = number;
    return false;
}

// A file in another group than the one it replaces may be open to other readers: going on
// without the owner is right only where the file system has none to give.
bool setOwnerAsWanted(int fd, uid_t user, gid_t group) {
    if (fchown(fd, user, group) == 0) {
        return true;
    }
    const int number = errno;
    struct stat now {};
    if (fstat(fd, &now) == 0 && (user == static_cast<uid_t>(-1) || now.st_uid == user) &&
        (group == static_cast<gid_t>(-1) || now.st_gid == group)) {
        return true;
    }
    if (fileSystemKeepsNone(fd, number)) {
        return true;
    }
    errno = number;
    return false;
}

} // namespace velstrom::posix
