#pragma once

#include "data/material_record.h"

namespace velstrom {

// Prints the one-page datasheet of the record on view on a printer the user chooses.
void printDatasheet(const MaterialRecord& recordOnView);

} // namespace velstrom
