#pragma once
// The "Save datasheet as HTML" command: the record on view as a page in the working directory.

#include <string_view>

#include "data/material_record.h"

namespace velstrom {

inline constexpr std::string_view kHtmlSavedNotice = "Saving datasheet as HTML";
inline constexpr std::string_view kHtmlNoRecordMessage =
    "There is no record on view, so no datasheet was saved as HTML.";
inline constexpr std::string_view kHtmlMessageCaption = "Velstrom";

// Saves the record on view as an HTML page named after the material in the working directory
// and tells the user the outcome. hasRecord is false when the table is empty.
void saveDatasheetAsHtml(const MaterialRecord& recordOnView, bool hasRecord);

} // namespace velstrom
