#pragma once
// Where a path leads on Windows, for the replace and for the links a user names.

#include <string>

namespace velstrom {

// The file that path names at the end of every link, as a full path; path itself when it
// names nothing.
std::string finalPathOf(const std::string& path);

} // namespace velstrom
