#pragma once
// The "Save datasheet as HTML" command: the record on view as a page in the working directory.

#include <string>
#include <string_view>

#include "data/material_record.h"
#include "output/clock_text.h"

namespace velstrom {

inline constexpr std::string_view kHtmlSavedNotice = "Saving datasheet as HTML";
inline constexpr std::string_view kHtmlNoRecordMessage =
    "There is no record on view, so no datasheet was saved as HTML.";
inline constexpr std::string_view kHtmlMessageCaption = "Velstrom";

struct HtmlSaveOutcome {
    std::string fileName; // Windows-1252, as the user knows the material's name
    std::string failure;  // why nothing was written; empty when the page was saved
    bool saved() const { return failure.empty(); }
};

// Writes the record's page into the working directory under htmlFileName, replacing any file of
// that name whole, or leaves everything as it was and says why.
HtmlSaveOutcome writeHtmlDatasheet(const MaterialRecord& record, const ClockTexts& clock);

// The message box text for a page that could not be saved.
std::string htmlFailureMessage(const HtmlSaveOutcome& outcome);

// Saves the record on view as an HTML page named after the material in the working directory
// and tells the user the outcome. hasRecord is false when the table is empty.
void saveDatasheetAsHtml(const MaterialRecord& recordOnView, bool hasRecord);

} // namespace velstrom
