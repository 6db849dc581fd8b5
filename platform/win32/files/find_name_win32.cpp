#include <algorithm>
#include <string_view>

#include "platform/file_access.h"

#include <windows.h>

namespace velstrom {

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

} // namespace

// The file system ignores case already; this gives the name as it is written on disk, and
// picks among names that differ only in case (possible on a folder shared with Linux) the same
// way as on Linux.
std::string findNameIgnoringCase(const std::string& directory, const std::string& name) {
    std::string pattern = directory.empty() ? std::string(".") : directory;
    if (pattern.back() != '\\' && pattern.back() != '/') {
        pattern += '\\';
    }
    pattern += '*';
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return name;
    }
    std::string found;
    do {
        const std::string_view candidate = entry.cFileName;
        if (candidate == name) {
            found = name;
            break;
        }
        if (equalIgnoringCase(candidate, name) && (found.empty() || candidate < found)) {
            found = candidate;
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return found.empty() ? name : found;
}

} // namespace velstrom
