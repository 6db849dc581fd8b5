#include "output/html_save.h"

#include <array>

#include "output/html_file_name.h"
#include "output/html_page.h"
#include "platform/file_access.h"

namespace velstrom {

HtmlSaveOutcome writeHtmlDatasheet(const MaterialRecord& record, const ClockTexts& clock) {
    HtmlSaveOutcome outcome{htmlFileName(record), {}};
    if (FileNameCheck check = checkFileName(outcome.fileName);
        check.verdict != FileNameVerdict::accepted) {
        outcome.failure = check.reason;
        return outcome;
    }
    const std::string path = fileSystemName(outcome.fileName);
    const std::string page = htmlDatasheetPage(record, clock);
    const std::array<ByteRange, 1> pieces{ByteRange{page.data(), page.size()}};
    FileError error;
    // The page is a new file of this folder: a link of the page's name (to the data file, or
    // anywhere else) is replaced by the page, and what it leads to is never written.
    if (!replaceFileAtomically(path, pieces, error, LinkHandling::replaceLink)) {
        outcome.failure = error.reason.empty() ? "the file could not be written" : error.reason;
    }
    return outcome;
}

std::string htmlFailureMessage(const HtmlSaveOutcome& outcome) {
    return "Could not save the datasheet as \"" + displayedFileName(outcome.fileName) +
           "\": " + outcome.failure + ".";
}

} // namespace velstrom
