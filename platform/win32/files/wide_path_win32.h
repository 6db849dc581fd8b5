#pragma once
// Paths cross the file layer as UTF-8 and reach the system through its wide (UTF-16) calls, so
// that any folder name works: the ANSI calls lose every character that the code page lacks
// (a "Ćwiczenie ł" on a Western system), and a path with one names another folder or none.

#include <string>
#include <string_view>

namespace velstrom {

std::wstring widePath(std::string_view utf8);
std::string utf8Path(std::wstring_view wide);

} // namespace velstrom
