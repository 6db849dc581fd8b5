#pragma once
// The files of the materials report page, built into the tool so that it needs nothing beside
// it: the page's template, style and script, and the charting libraries that the build
// installed from npm. The definitions are generated at build time.

#include <array>
#include <string_view>

namespace velstrom::datatool {

struct ChartLibrary {
    std::string_view name;
    std::string_view version;
    std::string_view script; // the minified browser build
};

// page.html: every text between @ signs (@STYLE@, @MATERIALS@, ...) is filled in by the tool.
extern const std::string_view kReportPageTemplate;
extern const std::string_view kReportStyle;
extern const std::string_view kReportPageScript;
// The licences of the libraries, as the repository's THIRD-PARTY-NOTICES holds them.
extern const std::string_view kThirdPartyNotices;
// In the order the page must load them.
extern const std::array<ChartLibrary, 3> kChartLibraries;

} // namespace velstrom::datatool
