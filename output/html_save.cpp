#include "output/html_save.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "output/html_file_name.h"
#include "output/html_page.h"
#include "platform/file_access.h"

namespace velstrom {

namespace {

namespace fs = std::filesystem;

bool hasNoWriteBit(fs::perms permissions) {
    constexpr fs::perms anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (permissions & anyWrite) == fs::perms::none;
}

// Replacing goes through a rename, which the folder alone permits; a read-only file would be
// replaced all the same, and an administrator passes every permission check. The user marked
// the file (or the folder) read-only to keep it, so the mode bits decide.
std::string whyNotReplaceable(const std::string& path) {
    std::error_code error;
    const fs::file_status folder = fs::status(".", error);
    if (!error && hasNoWriteBit(folder.permissions())) {
        return "the folder is read-only";
    }
    const fs::file_status file = fs::status(path, error);
    if (error || !fs::exists(file)) {
        return {};
    }
    if (!fs::is_regular_file(file)) {
        return "a folder or device of that name is in the way";
    }
    if (hasNoWriteBit(file.permissions())) {
        return "the file is read-only";
    }
    // Write permission that the mode bits grant to someone else only.
    if (std::FILE* existing = std::fopen(path.c_str(), "r+b")) {
        std::fclose(existing);
    } else {
        return "the file is read-only";
    }
    return {};
}

} // namespace

HtmlSaveOutcome writeHtmlDatasheet(const MaterialRecord& record, const ClockTexts& clock) {
    HtmlSaveOutcome outcome{htmlFileName(record), {}};
    if (FileNameCheck check = checkFileName(outcome.fileName);
        check.verdict != FileNameVerdict::accepted) {
        outcome.failure = check.reason;
        return outcome;
    }
    const std::string path = fileSystemName(outcome.fileName);
    outcome.failure = whyNotReplaceable(path);
    if (!outcome.saved()) {
        return outcome;
    }
    const std::string page = htmlDatasheetPage(record, clock);
    const std::array<ByteRange, 1> pieces{ByteRange{page.data(), page.size()}};
    FileError error;
    if (!replaceFileAtomically(path, pieces, error)) {
        outcome.failure = error.reason.empty() ? "the file could not be written" : error.reason;
    }
    return outcome;
}

std::string htmlFailureMessage(const HtmlSaveOutcome& outcome) {
    return "Could not save the datasheet as \"" + displayedFileName(outcome.fileName) +
           "\": " + outcome.failure + ".";
}

} // namespace velstrom
