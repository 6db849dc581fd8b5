#pragma once
// The File menu's datasheet commands: the datasheet of the record on view on paper or as an
// HTML page, and the notice that tells the user how it went.

#include <string_view>

#include "data/material_record.h"

namespace velstrom {

inline constexpr std::string_view kHtmlSavedNotice = "Saving datasheet as HTML";
inline constexpr std::string_view kHtmlNoRecordMessage =
    "There is no record on view, so no datasheet was saved as HTML.";
inline constexpr std::string_view kDatasheetCaption = "Velstrom";

// Prints the one-page datasheet of the record on view on a printer the user chooses.
void printDatasheet(const MaterialRecord& recordOnView);

// Saves the record on view as an HTML page named after the material in the working directory.
// hasRecord is false when the table is empty.
void saveDatasheetAsHtml(const MaterialRecord& recordOnView, bool hasRecord);

} // namespace velstrom
