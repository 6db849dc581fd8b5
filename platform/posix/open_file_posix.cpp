// The data file held open with no sharing (a lock that another copy of the program respects),
// read and written at offsets.

#include "platform/file_access.h"
#include "platform/file_access_rules.h"
#include "platform/native_file_transfers.h"
#include "platform/posix/posix_file_support.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velstrom {

using namespace posix;

OpenFile openUnshared(const std::string& path, FileError& error, MissingFile missing) {
    OpenFile file;
    // Opening a pipe for reading waits for a writer, and opening a device may act on it (a tape
    // rewinds): only a regular file is opened at all. O_NONBLOCK covers a file swapped for one
    // of those between the look and the open; it means nothing to a regular file.
    struct stat before {};
    if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        error.reason = kNotRegularFile;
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
        error.reason = kNotRegularFile;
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
            markInUse(error);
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
    return stampOf(status);
}

std::int64_t readOnce(const OpenFile& file, std::int64_t offset, void* buffer, std::size_t size,
                      FileError& error) {
    for (;;) {
        const ssize_t got = pread(descriptor(file), buffer, size, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) {
            if (got < 0) {
                fail(error, errno);
            }
            return got;
        }
    }
}

std::int64_t writeOnce(const OpenFile& file, std::int64_t offset, const void* data,
                       std::size_t size, FileError& error) {
    for (;;) {
        const ssize_t put = pwrite(descriptor(file), data, size, static_cast<off_t>(offset));
        if (put >= 0 || errno != EINTR) {
            if (put < 0) {
                fail(error, errno);
            }
            return put;
        }
    }
}

bool cutOnce(const OpenFile& file, std::int64_t length, FileError& error) {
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

} // namespace velstrom
