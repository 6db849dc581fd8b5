#include "helpviewer/help_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/name_rules.h"

namespace velstrom::help {

namespace fs = std::filesystem;

namespace {

// Paths cross the interface as UTF-8; char8_t makes std::filesystem read them so on every
// system (a plain char string would be taken in the Windows ANSI code page).
fs::path pathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Absolute, without "." and ".." steps and without a separator at the end.
fs::path cleanAbsolute(const std::string& folder) {
    std::error_code ignored;
    fs::path clean = fs::absolute(pathOf(folder), ignored).lexically_normal();
    if (clean.has_relative_path() && clean.filename().empty()) {
        clean = clean.parent_path();
    }
    return clean;
}

bool isRegularFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

constexpr const char* kTooLarge = "The file is too large to be a help file.";

} // namespace

std::string installedDataFolder(const std::string& programDir) {
    const std::string relative = VELSTROM_INSTALLED_DATA_FROM_VIEWER;
    if (relative.empty()) {
        return {};
    }
    return utf8Of(cleanAbsolute(utf8Of(pathOf(programDir) / pathOf(relative))));
}

std::vector<std::string> candidateFolders(const std::string& workingDir,
                                          const std::string& programDir) {
    std::vector<std::string> folders;
    for (const std::string& folder :
         {utf8Of(cleanAbsolute(workingDir)), utf8Of(cleanAbsolute(programDir)),
          installedDataFolder(programDir)}) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

std::string findInFolder(const std::string& folder, const std::string& requested) {
    const fs::path asGiven = pathOf(folder) / pathOf(requested);
    const std::string name = utf8Of(asGiven.filename());
    if (name.empty()) {
        return {};
    }
    if (isRegularFile(asGiven)) {
        return utf8Of(asGiven);
    }
    // Letter case is ignored for a to z only, and the name is chosen as the data file's is.
    NameChoice choice(name);
    std::error_code error;
    for (fs::directory_iterator it(asGiven.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        if (isRegularFile(it->path())) {
            choice.offer(utf8Of(it->path().filename()));
        }
    }
    return choice.found() ? utf8Of(asGiven.parent_path() / pathOf(choice.chosen())) : std::string{};
}

std::string resolveHelpFile(const std::string& requested, const std::string& workingDir,
                            const std::string& programDir) {
    const fs::path named = pathOf(requested);
    if (named.is_absolute()) {
        if (std::string found = findInFolder(utf8Of(named.parent_path()), utf8Of(named.filename()));
            !found.empty()) {
            return found;
        }
    } else {
        for (const std::string& folder : candidateFolders(workingDir, programDir)) {
            if (std::string found = findInFolder(folder, requested); !found.empty()) {
                return found;
            }
        }
    }
    // The shipped copy lies directly beside the viewer or in the installed data folder, whatever
    // folder was named.
    for (const std::string& folder : {programDir, installedDataFolder(programDir)}) {
        if (folder.empty()) {
            continue;
        }
        if (std::string found = findInFolder(folder, utf8Of(named.filename())); !found.empty()) {
            return found;
        }
    }
    return {};
}

HelpText readHelpFile(const std::string& path) {
    const fs::path file = pathOf(path);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error) {
        return {false, {}, error.message()};
    }
    if (fs::is_directory(status)) {
        return {false, {}, "It is a folder, not a file."};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {false, {}, std::strerror(errno)};
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (!error && size > static_cast<std::uintmax_t>(kLargestHelpFile)) {
        return {false, {}, kTooLarge};
    }
    // Read at most one byte past the limit: the file may grow after it was measured, or have
    // no size to measure at all.
    std::string bytes(static_cast<std::size_t>(kLargestHelpFile) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        return {false, {}, "The file could not be read."};
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > static_cast<std::size_t>(kLargestHelpFile)) {
        return {false, {}, kTooLarge};
    }
    return {true, std::move(bytes), {}};
}

} // namespace velstrom::help
