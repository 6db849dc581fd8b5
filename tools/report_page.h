#pragma once
// The materials report: one HTML page that holds everything it shows and runs (the data, its
// own script and style, the charting libraries and their licences), so that it opens from
// disk with no network and no other file. Its Content-Security-Policy lets no request leave
// the page and lets run only the scripts and the style it carries, named by their hashes.

#include <string>
#include <string_view>
#include <vector>

#include "data/material_record.h"
#include "tools/report_materials.h"

namespace velstrom::datatool {

// What one page holds: 100,000 materials open and draw in a few seconds in a browser; a page
// of many more would be hundreds of megabytes that a browser loads for minutes or not at all.
inline constexpr std::size_t kReportMaterialLimit = 100000;

std::string reportPage(const std::vector<MaterialRecord>& records, const ReportHeading& heading);

// Text for HTML element content: &, < and > as character references.
std::string htmlEscaped(std::string_view text);

} // namespace velstrom::datatool
