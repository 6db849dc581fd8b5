#pragma once

#include "data/material_record.h"

namespace velstrom {

// Saves the record on view as an HTML page named after the material in the working directory
// and tells the user the outcome. hasRecord is false when the table is empty.
void saveDatasheetAsHtml(const MaterialRecord& recordOnView, bool hasRecord);

} // namespace velstrom
