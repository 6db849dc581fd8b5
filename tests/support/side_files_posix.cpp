#include "tests/support/temp_folder.h"

namespace velstrom::testing {

// Beside the data file, in the working folder: named without a folder.
SideFilesFolder::SideFilesFolder(const TempFolder& dataFolder) : path_(dataFolder.path()) {}

SideFilesFolder::~SideFilesFolder() = default;

std::string SideFilesFolder::named(std::string_view name) const {
    return std::string(name);
}

} // namespace velstrom::testing
