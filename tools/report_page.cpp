#include "tools/report_page.h"

#include <stdexcept>

#include "tools/report_assets.h"
#include "tools/report_materials.h"
#include "tools/sha256.h"

namespace velstrom::datatool {
namespace {

std::string hashSource(std::string_view text) {
    const auto digest = sha256(text);
    return "'sha256-" + base64(digest.data(), digest.size()) + "'";
}

// No fetch, no frame, no form target, no font or image from elsewhere: only the scripts and
// the style in the page run, and images only as data the page makes itself (a saved chart).
std::string contentSecurityPolicy() {
    std::string policy = "default-src 'none'; script-src";
    for (const ChartLibrary& library : kChartLibraries) {
        policy += ' ';
        policy += hashSource(library.script);
    }
    policy += ' ';
    policy += hashSource(kReportPageScript);
    policy += "; style-src ";
    policy += hashSource(kReportStyle);
    policy += "; img-src data: blob:; base-uri 'none'; form-action 'none'";
    return policy;
}

std::string scriptElements() {
    std::string elements;
    for (const ChartLibrary& library : kChartLibraries) {
        elements += "<script>";
        elements += library.script;
        elements += "</script>\n";
    }
    elements += "<script>";
    elements += kReportPageScript;
    elements += "</script>";
    return elements;
}

void fillIn(std::string& page, std::string_view marker, std::string_view text) {
    const std::size_t at = page.find(marker);
    if (at == std::string::npos) {
        throw std::logic_error("the report page's template lacks " + std::string(marker));
    }
    page.replace(at, marker.size(), text);
}

} // namespace

std::string htmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string reportPage(const std::vector<MaterialRecord>& records, const ReportHeading& heading) {
    // Filled from the last marker to the first, so that no filled-in text is searched again.
    std::string page(kReportPageTemplate);
    fillIn(page, "@SCRIPTS@", scriptElements());
    fillIn(page, "@MATERIALS@", materialsJson(records, heading));
    fillIn(page, "@NOTICES@", htmlEscaped(kThirdPartyNotices));
    fillIn(page, "@STYLE@", kReportStyle);
    fillIn(page, "@CONTENT_SECURITY_POLICY@", contentSecurityPolicy());
    return page;
}

} // namespace velstrom::datatool
