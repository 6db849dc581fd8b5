/*
 * Splits and joins paths as plain text, without asking the file system.
 */
#include "platform/win32/files/path_parts_win32.h"

#include <algorithm>

namespace velstrom {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

std::string folderOf(const std::string& path) {
    const auto slash = std::find_if(path.rbegin(), path.rend(), isSeparator);
    if (slash == path.rend()) {
        return ".";
    }
    // Counts up to and including the last separator: "C:\dir\a" gives 7, and the folder returned
    // is "C:\dir".
    const auto length = static_cast<std::size_t>(path.rend() - slash);
    // "C:\name" is in "C:\", "\name" in "\".
    if (length == 1 || (length == 3 && path[1] == ':')) {
        return path.substr(0, length);
    }
    return path.substr(0, length - 1);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = std::find_if(path.rbegin(), path.rend(), isSeparator);
    // base() points just past the separator, so a path ending in one has an empty name.
    return slash == path.rend() ? path : std::string(slash.base(), path.end());
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder == "." || folder.empty()) {
        return name;
    }
    // A root such as "C:\" already ends in a separator and gets no second one.
    return isSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

} // namespace velstrom
