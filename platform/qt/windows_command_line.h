#pragma once
// A command line read the way Windows reads one: the program name as CreateProcess takes it,
// the arguments as the C runtime of the started program splits them. Plain C++, no Qt.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velstrom::qtkit {

struct CommandLine {
    std::string program;
    std::vector<std::string> arguments; // without the program itself
};

CommandLine splitCommandLine(std::string_view commandLine);

// Where the program is run from: a name with a folder in it is taken from there (relative to
// the working folder); a bare name is looked for in the running program's own folder, the
// working folder, then each PATH entry. File names match ignoring the case of ASCII letters,
// as on Windows; a name without an extension may also be "name.exe". Empty if not found.
std::filesystem::path findProgram(std::string_view name, const std::filesystem::path& ownFolder,
                                  const std::filesystem::path& workingFolder,
                                  std::string_view pathVariable);

} // namespace velstrom::qtkit
