#pragma once
// What the POSIX file layer's files share: the error text, paths, a file's identity, and writes
// that go on until every byte is written.

#include <span>
#include <string>

#include <sys/stat.h>

#include "platform/file_access.h"

namespace velstrom::posix {

inline constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// Sets error's reason to the system's text for the error number.
void fail(FileError& error, int number);

inline int descriptor(const OpenFile& file) {
    return static_cast<int>(file.native);
}

std::string folderOf(const std::string& path);
std::string baseNameOf(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);
struct LinkLook {
    bool isLink = false;
    // The full path of the file at the end of every link; empty when it leads to nothing.
    std::string destination;
    // Where the link leads, or path itself where it is no link or leads nowhere.
    std::string fileOr(const std::string& path) const {
        return destination.empty() ? path : destination;
    }
};
LinkLook lookAtLink(const std::string& path);

FileStamp stampOf(const struct stat& status);
// The same file (device and file number), whatever has happened to its contents.
bool sameFile(const FileStamp& a, const FileStamp& b);

// fchmod and fchown for a new file that takes the place of another: true also where the file
// system keeps no modes or owners (FAT, exFAT: a USB stick), so that such a call cannot fail
// there; false with errno set where the file system refused bits or an owner it keeps.
bool setModeAsWanted(int fd, mode_t mode);
bool setOwnerAsWanted(int fd, uid_t user, gid_t group);

// Writes the pieces one after the other from the file's current position, the disk starting on
// them as they are written.
bool writePieces(int fd, std::span<const ByteRange> pieces, FileError& error);
// Copies the whole of from into to, from its start; to ends where from ends.
bool copyContents(int from, int to, FileError& error);

} // namespace velstrom::posix
