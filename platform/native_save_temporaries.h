#pragma once
// What each platform gives the sweep of a save's temporary files (platform/save_temporaries.cpp).

#include <cstdint>
#include <string>
#include <vector>

namespace velstrom {

// The names of the entries in folder ("" is the working folder); none where it cannot be read.
std::vector<std::string> entryNamesIn(const std::string& folder);
// Whether the entry of that name, named as a save's temporary file, may be taken for one: to be
// removed, a regular file of this user (POSIX) or no folder, link or read-only file (Windows);
// to be told as a save still running, anything (POSIX: it is only told) or the same (Windows).
bool mayBeSaveTemporary(const std::string& folder, const std::string& name, bool toRemove);
// Whether the process of that id on this system has certainly ended.
bool processHasEnded(std::uint64_t process);

} // namespace velstrom
