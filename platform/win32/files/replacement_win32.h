#pragma once
// The two halves of replaceFileAtomically, for a replace that must let go of the old file in
// between.

#include <span>
#include <string>

#include "platform/file_access.h"

namespace velstrom {

// Writes the new file beside path and flushes it; temporary is its name.
bool prepareReplacement(const std::string& path, std::span<const ByteRange> pieces,
                        std::string& temporary, FileError& error);
// The file that path names at the end of every link, as a full path; path itself when it
// names nothing.
std::string finalPathOf(const std::string& path);

// Renames temporary over path; on failure removes temporary.
bool commitReplacement(const std::string& temporary, const std::string& path, FileError& error);

} // namespace velstrom
