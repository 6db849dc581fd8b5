#pragma once
// A fresh folder for one test, made the working directory while the test runs, and removed
// (with everything in it) afterwards.

#include <filesystem>
#include <optional>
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

// Where the program puts the side files (VELSTROM-unsaved-N.DAT) of the data file in a test's
// working folder: beside it; on Windows the user's own folder, pointed while this lives at a
// folder of the test's own beside the test's folder, so that the test's folder holds only
// what the test put there.
class SideFilesFolder {
  public:
    explicit SideFilesFolder(const TempFolder& dataFolder);
    ~SideFilesFolder();
    SideFilesFolder(const SideFilesFolder&) = delete;
    SideFilesFolder& operator=(const SideFilesFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // The side file called name as the program's messages name it.
    std::string named(std::string_view name) const;

  private:
    std::filesystem::path path_;
    std::optional<HomeFolderAt> home_;
};

std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);
// A fixture file from tests/<area>/fixtures.
std::filesystem::path fixturePath(std::string_view name);

} // namespace velstrom::testing
