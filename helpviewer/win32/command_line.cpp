#include "helpviewer/win32/command_line.h"

namespace velstrom::help {

namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

} // namespace

std::wstring helpFileArgument(std::wstring_view commandLine) {
    std::size_t at = 0;
    // The program's name: quoted, or up to the first blank.
    if (at < commandLine.size() && commandLine[at] == L'"') {
        const std::size_t close = commandLine.find(L'"', at + 1);
        at = close == std::wstring_view::npos ? commandLine.size() : close + 1;
    }
    while (at < commandLine.size() && !isBlank(commandLine[at])) {
        ++at;
    }
    std::wstring_view rest = commandLine.substr(at);
    while (!rest.empty() && isBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && isBlank(rest.back())) {
        rest.remove_suffix(1);
    }
    if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"') {
        rest = rest.substr(1, rest.size() - 2);
    }
    return std::wstring(rest);
}

} // namespace velstrom::help
