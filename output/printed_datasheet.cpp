#include "output/printed_datasheet.h"

namespace velstrom {

void printDatasheet(const MaterialRecord&) {}

} // namespace velstrom
