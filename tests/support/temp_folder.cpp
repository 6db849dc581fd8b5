/*
 * Gives a test a working folder of its own and byte-exact file access. The constructor remembers
 * the current folder, makes a new one under the system's temporary folder and moves into it; the
 * destructor moves back and deletes it. Relative paths used in between land in the test's folder.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace velstrom::testing {

TempFolder::TempFolder() : previous_(std::filesystem::current_path()) {
    // create_directory fails on a name that exists, so a folder made here is this test's own.
    static std::mt19937_64 names{std::random_device{}()};
    const auto temp = std::filesystem::temp_directory_path();
    // A taken name or an error leaves path_ empty and draws another number; after 100 misses the
    // constructor throws.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate = temp / ("velstrom-test-" + std::to_string(names() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
        }
    }
    if (path_.empty()) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Leave the folder before removing it: Windows refuses to delete a process's working folder.
    std::filesystem::current_path(previous_, ignored);
    // Tests may leave read-only files or folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path fixturePath(std::string_view name) {
    const char* folder = std::getenv("VELSTROM_TEST_DATA");
    // Without the variable the path is relative, so it is looked up in whatever folder is current
    // when the file is opened.
    return std::filesystem::path(folder ? folder : "fixtures") / name;
}

} // namespace velstrom::testing
