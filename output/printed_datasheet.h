#pragma once

#include <string>

#include "data/material_record.h"

namespace velstrom {

// How printing the datasheet went; the caller tells the user.
struct DatasheetPrinting {
    enum class Result {
        // The print dialog was cancelled, offered no printer, or the chosen one failed.
        noPrinter,
        printed,
        // The page was finished and the printer released, but an operation failed.
        failed,
    };
    Result result = Result::noPrinter;
    std::string failure; // failed: why the first failing operation failed
};

// Prints the one-page datasheet of the record on view on a printer the user chooses.
DatasheetPrinting printDatasheetPage(const MaterialRecord& recordOnView);

} // namespace velstrom
