#include "platform/posix/posix_file_support.h"

#include <cstdlib>
#include <cstring>

namespace velstrom::posix {

namespace {

// The system's text, starting in lower case so that it reads on after a colon.
std::string reasonOf(int number) {
    std::string reason = std::strerror(number);
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z' &&
        !(reason.size() > 1 && reason[1] >= 'A' && reason[1] <= 'Z')) {
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    }
    return reason;
}

} // namespace

void fail(FileError& error, int number) {
    error.reason = reasonOf(number);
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

LinkLook lookAtLink(const std::string& path) {
    LinkLook look;
    struct stat link {};
    look.isLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (char* resolved = look.isLink ? realpath(path.c_str(), nullptr) : nullptr) {
        look.destination = resolved;
        std::free(resolved);
    }
    return look;
}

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

} // namespace velstrom::posix
