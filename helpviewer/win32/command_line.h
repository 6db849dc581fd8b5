#pragma once
// What the viewer was asked to show, from its command line.

#include <string>
#include <string_view>

namespace velstrom::help {

// The help file named on a Windows command line: everything after the program's own name,
// without the spaces around it and without quotes around the whole (the name may hold spaces,
// as "winhlp32.EXE my guide.hlp" has it). Empty when nothing is named.
std::wstring helpFileArgument(std::wstring_view commandLine);

} // namespace velstrom::help
