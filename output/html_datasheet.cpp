#include "output/html_datasheet.h"

namespace velstrom {

void saveDatasheetAsHtml(const MaterialRecord&, bool) {}

} // namespace velstrom
