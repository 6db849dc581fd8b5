#include "platform/qt/windows_command_line.h"

#include "platform/name_rules.h"

#include <sys/stat.h>

namespace velstrom::qtkit {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isRunnable(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111);
}

// The file in the folder whose name equals `name` but for the case of its letters, chosen as
// the data file's name is.
std::filesystem::path matchInFolder(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path exact = folder / name;
    if (isRunnable(exact)) {
        return exact;
    }
    NameChoice choice(name);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (isRunnable(it->path())) {
            choice.offer(it->path().filename().string());
        }
    }
    return choice.found() ? folder / choice.chosen() : std::filesystem::path{};
}

std::filesystem::path matchWithExtension(const std::filesystem::path& folder,
                                         std::string_view name) {
    if (std::filesystem::path found = matchInFolder(folder, name); !found.empty()) {
        return found;
    }
    if (name.find('.') == std::string_view::npos) {
        return matchInFolder(folder, std::string(name) + ".exe");
    }
    return {};
}

} // namespace

CommandLine splitCommandLine(std::string_view line) {
    CommandLine result;
    std::size_t pos = 0;
    // The program: up to the closing quote if it starts with one, else up to the first blank.
    if (!line.empty() && line[0] == '"') {
        std::size_t close = line.find('"', 1);
        if (close == std::string_view::npos) {
            result.program = std::string(line.substr(1));
            return result;
        }
        result.program = std::string(line.substr(1, close - 1));
        pos = close + 1;
        // The C runtime's argv[0] runs on to the next blank.
        while (pos < line.size() && !isBlank(line[pos])) {
            ++pos;
        }
    } else {
        while (pos < line.size() && !isBlank(line[pos])) {
            ++pos;
        }
        result.program = std::string(line.substr(0, pos));
    }

    // The arguments, split as the C runtime does: blanks separate; quotes group and are
    // dropped; 2n backslashes before a quote give n and the quote groups, 2n+1 give n and a
    // literal quote; "" inside a quoted part is a literal quote; other backslashes are literal.
    for (;;) {
        while (pos < line.size() && isBlank(line[pos])) {
            ++pos;
        }
        if (pos >= line.size()) {
            break;
        }
        std::string argument;
        bool quoted = false;
        while (pos < line.size()) {
            std::size_t slashes = 0;
            while (pos < line.size() && line[pos] == '\\') {
                ++slashes;
                ++pos;
            }
            if (pos < line.size() && line[pos] == '"') {
                argument.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    argument.push_back('"');
                    ++pos;
                } else if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
                    argument.push_back('"');
                    pos += 2;
                } else {
                    quoted = !quoted;
                    ++pos;
                }
                continue;
            }
            argument.append(slashes, '\\');
            if (pos >= line.size() || (!quoted && isBlank(line[pos]))) {
                break;
            }
            argument.push_back(line[pos]);
            ++pos;
        }
        result.arguments.push_back(std::move(argument));
    }
    return result;
}

std::filesystem::path findProgram(std::string_view name, const std::filesystem::path& ownFolder,
                                  const std::filesystem::path& workingFolder,
                                  std::string_view pathVariable) {
    if (name.empty()) {
        return {};
    }
    std::string unixName(name);
    for (char& c : unixName) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::size_t slash = unixName.rfind('/');
    if (slash != std::string::npos) {
        std::filesystem::path folder(unixName.substr(0, slash + 1));
        if (folder.is_relative()) {
            folder = workingFolder / folder;
        }
        return matchWithExtension(folder, std::string_view(unixName).substr(slash + 1));
    }
    if (!ownFolder.empty()) {
        if (auto found = matchWithExtension(ownFolder, unixName); !found.empty()) {
            return found;
        }
    }
    if (auto found = matchWithExtension(workingFolder, unixName); !found.empty()) {
        return found;
    }
    while (!pathVariable.empty()) {
        std::size_t colon = pathVariable.find(':');
        std::string_view entry = pathVariable.substr(0, colon);
        pathVariable =
            colon == std::string_view::npos ? std::string_view() : pathVariable.substr(colon + 1);
        std::filesystem::path folder =
            entry.empty() ? workingFolder : std::filesystem::path(std::string(entry));
        if (auto found = matchWithExtension(folder, unixName); !found.empty()) {
            return found;
        }
    }
    return {};
}

} // namespace velstrom::qtkit
