#pragma once
// A fresh folder for one test, made the working directory while the test runs, and removed
// (with everything in it) afterwards.

#include <filesystem>
#include <string>
#include <string_view>

namespace velstrom::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Points the user's own folder (HOME; on Windows the Documents folder) at folder while it lives,
// so that what the program keeps there lands in the test's folder, never in the real one.
class HomeFolderAt {
  public:
    explicit HomeFolderAt(const std::filesystem::path& folder);
    ~HomeFolderAt();
    HomeFolderAt(const HomeFolderAt&) = delete;
    HomeFolderAt& operator=(const HomeFolderAt&) = delete;

  private:
    std::string previous_;
    bool hadPrevious_ = false;
};

std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);
// A fixture file from tests/<area>/fixtures.
std::filesystem::path fixturePath(std::string_view name);

} // namespace velstrom::testing
