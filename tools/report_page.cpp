#include "tools/report_page.h"

#include <cstdint>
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

// The template's text up to the marker, which `rest` then starts after.
std::string_view upTo(std::string_view& rest, std::string_view marker) {
    const std::size_t at = rest.find(marker);
    if (at == std::string_view::npos) {
        throw std::logic_error("the report page's template lacks " + std::string(marker) +
                               " where the tool fills it in");
    }
    const std::string_view before = rest.substr(0, at);
    rest.remove_prefix(at + marker.size());
    return before;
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

// The template's markers, in the order they stand in it: @CONTENT_SECURITY_POLICY@, @STYLE@,
// @NOTICES@, @MATERIALS@ and @SCRIPTS@.
ReportPagePieces::ReportPagePieces(const ReportHeading& heading) {
    std::string_view rest = kReportPageTemplate;
    addFixed(upTo(rest, "@CONTENT_SECURITY_POLICY@"));
    addOwned(contentSecurityPolicy());
    addFixed(upTo(rest, "@STYLE@"));
    addFixed(kReportStyle);
    addFixed(upTo(rest, "@NOTICES@"));
    addOwned(htmlEscaped(kThirdPartyNotices));
    addFixed(upTo(rest, "@MATERIALS@"));
    addOwned(materialsJsonHead(heading));
    rest_ = rest;
}

void ReportPagePieces::addMaterials(std::string json) {
    addOwned(std::move(json));
}

void ReportPagePieces::finish() {
    addFixed(kMaterialsJsonTail);
    std::string_view rest = rest_;
    addFixed(upTo(rest, "@SCRIPTS@"));
    for (const ChartLibrary& library : kChartLibraries) {
        addFixed("<script>");
        addFixed(library.script);
        addFixed("</script>\n");
    }
    addFixed("<script>");
    addFixed(kReportPageScript);
    addFixed("</script>");
    addFixed(rest);
}

void ReportPagePieces::addFixed(std::string_view text) {
    if (!text.empty()) {
        pieces_.push_back({text, SIZE_MAX});
    }
}

void ReportPagePieces::addOwned(std::string text) {
    owned_.push_back(std::move(text));
    pieces_.push_back({{}, owned_.size() - 1});
}

std::vector<ByteRange> ReportPagePieces::ranges() const {
    std::vector<ByteRange> ranges;
    ranges.reserve(pieces_.size());
    for (const Piece& piece : pieces_) {
        const std::string_view text =
            piece.owned == SIZE_MAX ? piece.fixed : std::string_view(owned_[piece.owned]);
        ranges.push_back({text.data(), text.size()});
    }
    return ranges;
}

std::size_t ReportPagePieces::size() const {
    std::size_t size = 0;
    for (const ByteRange& range : ranges()) {
        size += range.size;
    }
    return size;
}

std::string reportPage(const std::vector<MaterialRecord>& records, const ReportHeading& heading) {
    ReportPagePieces pieces(heading);
    std::string json;
    for (std::size_t r = 0; r < records.size(); ++r) {
        appendMaterialJson(json, records[r], heading, r == 0);
    }
    pieces.addMaterials(std::move(json));
    pieces.finish();
    std::string page;
    for (const ByteRange& range : pieces.ranges()) {
        page.append(static_cast<const char*>(range.data), range.size);
    }
    return page;
}

} // namespace velstrom::datatool
