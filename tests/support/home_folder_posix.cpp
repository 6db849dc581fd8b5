#include <cstdlib>

#include "tests/support/temp_folder.h"

namespace velstrom::testing {

// userDocumentsFolder() reads HOME first.
HomeFolderAt::HomeFolderAt(const std::filesystem::path& folder) {
    if (const char* home = std::getenv("HOME")) {
        previous_ = home;
        hadPrevious_ = true;
    }
    std::filesystem::create_directories(folder);
    setenv("HOME", std::filesystem::absolute(folder).c_str(), 1);
}

HomeFolderAt::~HomeFolderAt() {
    if (hadPrevious_) {
        setenv("HOME", previous_.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

} // namespace velstrom::testing
