#pragma once
// Saving a record's HTML page as a file in the working directory, whole or not at all.

#include <string>

#include "data/material_record.h"
#include "output/clock_text.h"

namespace velstrom {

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

} // namespace velstrom
