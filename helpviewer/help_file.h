#pragma once
// Finding and reading the help file that the viewer was asked to show. Plain C++, shared by the
// viewers of every platform. Paths and texts are UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace velstrom::help {

// The name used when the viewer is started without one: the program's own guide.
inline constexpr const char* kDefaultHelpFile = "velstrom.hlp";

// Larger files are refused rather than rendered: no help file comes near this size, and a
// wrong file named by mistake should not freeze the window.
inline constexpr std::int64_t kLargestHelpFile = 8 * 1024 * 1024;

// Where an installed program keeps its shared files (the guide, the sample data), as seen from
// the viewer's own folder `programDir`: PREFIX/share/velstrom for a viewer in
// PREFIX/lib/velstrom. In the build tree it names a folder that does not exist. Empty where
// the build keeps no such folder (the Windows program keeps everything in one folder).
std::string installedDataFolder(const std::string& programDir);

// The folders in which a relative help file name is looked for, in order, as absolute paths
// without repeats: the working directory first (the folder of the program that started the
// viewer, where its data also lies), then the viewer's own folder, where the build puts the
// shipped copy, then the installed data folder, where an installed program keeps it.
std::vector<std::string> candidateFolders(const std::string& workingDir,
                                          const std::string& programDir);

// The path of the file named `requested` in `folder`, matching the name exactly or, failing
// that, ignoring letter case (the name comes from a program written for a system whose file
// names ignore case). Empty if there is no such regular file.
std::string findInFolder(const std::string& folder, const std::string& requested);

// The help file to show: `requested` in the candidate folders (an absolute name only in its
// own folder), else a file of the same name where the shipped copy lies (beside the viewer or
// in the installed data folder); empty if none exists.
std::string resolveHelpFile(const std::string& requested, const std::string& workingDir,
                            const std::string& programDir);

struct HelpText {
    bool ok = false;
    std::string text;  // the file's bytes (UTF-8 text) when ok
    std::string error; // why it could not be read, for the user, when not ok
};

HelpText readHelpFile(const std::string& path);

} // namespace velstrom::help
