#pragma once
// The materials as the report page's script reads them: one JSON object, with every field's
// text in UTF-8, each property's number (null where its text is no number) and its range
// (null where its text is no range such as "40-60").
//   {"source": "...", "written": "...",
//    "materials": [{"fields": [18 texts], "numbers": [8 numbers or null],
//                   "ranges": [8 [low, high] or null]}, ...]}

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

// source and written: UTF-8 texts for the page's heading.
std::string materialsJson(const std::vector<MaterialRecord>& records, std::string_view source,
                          std::string_view written);

} // namespace velstrom::datatool
