#pragma once
// The materials report: one HTML page that holds everything it shows and runs (the data, its
// own script and style, the charting libraries and their licences), so that it opens from
// disk with no network and no other file. Its Content-Security-Policy lets no request leave
// the page and lets run only the scripts and the style it carries, named by their hashes.

#include <string>
#include <string_view>
#include <vector>

#include "data/material_record.h"
#include "platform/file_access.h"
#include "tools/report_materials.h"

namespace velstrom::datatool {

// What one page holds: 100,000 materials open and draw in a few seconds in a browser; a page
// of many more would be hundreds of megabytes that a browser loads for minutes or not at all.
inline constexpr std::size_t kReportMaterialLimit = 100000;

// The page in the order of its bytes: the fixed parts (its template, style, scripts) where the
// tool carries them, the parts made for this page held here. The materials' JSON, the bulk of
// a large page, is written in as many pieces as it was made in, never copied into one.
class ReportPagePieces {
  public:
    // Up to the materials' JSON, made for the heading.
    explicit ReportPagePieces(const ReportHeading& heading);
    ReportPagePieces(const ReportPagePieces&) = delete;
    ReportPagePieces& operator=(const ReportPagePieces&) = delete;

    // The next piece of the materials' list (appendMaterialJson's text).
    void addMaterials(std::string json);
    // The rest of the page; then the pieces are complete.
    void finish();

    std::vector<ByteRange> ranges() const;
    std::size_t size() const;

  private:
    void addFixed(std::string_view text);
    void addOwned(std::string text);

    struct Piece {
        std::string_view fixed; // the tool's own text, when owned is not used
        std::size_t owned = SIZE_MAX;
    };
    std::vector<Piece> pieces_;
    std::vector<std::string> owned_;
    std::string_view rest_; // of the template, after the materials' marker
};

std::string reportPage(const std::vector<MaterialRecord>& records, const ReportHeading& heading);

// Text for HTML element content: &, < and > as character references.
std::string htmlEscaped(std::string_view text);

} // namespace velstrom::datatool
