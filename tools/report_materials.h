#pragma once
// The materials as the report page's script reads them: one JSON object, with every field's
// text in UTF-8, each property's number (null where its text is no number) and its range
// (null where its text is no range such as "40-60").
//   {"source": "...", "written": "...", "families": "..." or null, "leftOut": 0,
//    "selection": "..." (only where the page holds a selection),
//    "materials": [{"fields": [18 texts], "numbers": [8 numbers or null],
//                   "ranges": [8 [low, high] or null], "family": "metals" or null}, ...]}
// families names the file the families came from; leftOut counts the materials of the data
// file that the page does not hold; selection, where the page holds fewer than all of them,
// says which it holds, as a sentence for the page to show.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/material_record.h"

namespace velstrom::datatool {

inline constexpr int kFirstPropertyField = 2;
inline constexpr int kPropertyCount = 8;

// A field as the program shows it: up to its first NUL byte, without trailing spaces,
// converted from Windows-1252.
std::string shownText(std::string_view field);

struct ReportHeading {
    std::string source;         // the data file's name, UTF-8
    std::string written;        // when the page was made
    std::string familiesSource; // the families file's name; empty when there is none
    std::map<std::string, std::string> families; // material name (UTF-8) to family key
    std::size_t leftOut = 0;
    std::string selection; // UTF-8; empty when the page holds every material of the file
};

// The object up to the opening of the materials' list, and its end.
std::string materialsJsonHead(const ReportHeading& heading);
inline constexpr std::string_view kMaterialsJsonTail = "]}";
// One material of the list, after `out`'s text; the list's first material is written without
// the comma that the others start with.
void appendMaterialJson(std::string& out, const MaterialRecord& record,
                        const ReportHeading& heading, bool firstOfList);

std::string materialsJson(const std::vector<MaterialRecord>& records, const ReportHeading& heading);

} // namespace velstrom::datatool
