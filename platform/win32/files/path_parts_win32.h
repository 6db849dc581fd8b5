#pragma once
// Pieces of Windows paths, which may use either slash, and the names of a save's temporary
// files.

#include <string>
#include <string_view>

namespace velstrom {

// "." for a bare name.
std::string folderOf(const std::string& path);
std::string baseNameOf(const std::string& path);
// The name alone when folder is ".".
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace velstrom
