// Names in folders: which name a file has, whether it is there, where a link leads, and the
// user's own folder.

#include "platform/file_access.h"
#include "platform/name_rules.h"
#include "platform/posix/posix_file_support.h"

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velstrom {

using namespace posix;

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

PathLength pathLength(const std::string& path) {
    PathLength measured;
    measured.fullPath = path;
    measured.length = path.size();
    return measured;
}

bool heldByThisProgram(const std::string& /*path*/) {
    return false;
}

bool removeFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool entryExists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : joinPath(folder, name);
}

FolderAndName linkDestination(const std::string& path) {
    const LinkLook link = lookAtLink(path);
    if (link.destination.empty()) {
        return {};
    }
    return {folderOf(link.destination), baseNameOf(link.destination)};
}

} // namespace velstrom
