#pragma once
// The reasons a file operation gives in the program's own words, the same on every platform;
// what only the system can say (its text for an error number or code) each layer adds itself.

#include "platform/file_access.h"

namespace velstrom {

inline constexpr const char* kNotRegularFile = "it is not a regular file";
inline constexpr const char* kFileReadOnly = "the file is read-only";
inline constexpr const char* kFolderReadOnly = "the folder is read-only";
inline constexpr const char* kInTheWay = "a folder or device of that name is in the way";

inline void markInUse(FileError& error) {
    error.reason = "the file is in use by another program";
    error.inUse = true;
}

inline void markReplaced(FileError& error) {
    error.reason = "another program changed it or put another file in its place";
    error.replaced = true;
}

} // namespace velstrom
