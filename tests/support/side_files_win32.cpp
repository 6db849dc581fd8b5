#include <system_error>

#include "platform/file_access.h"
#include "tests/support/temp_folder.h"

namespace velstrom::testing {

// The user's own folder, made fresh beside the test's folder and removed with it.
SideFilesFolder::SideFilesFolder(const TempFolder& dataFolder)
    : path_(dataFolder.path().string() + "-own") {
    home_.emplace(path_);
}

SideFilesFolder::~SideFilesFolder() {
    home_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string SideFilesFolder::named(std::string_view name) const {
    return pathInFolder(userDocumentsFolder(), std::string(name));
}

} // namespace velstrom::testing
