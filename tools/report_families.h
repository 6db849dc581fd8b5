#pragma once
// The family of each material for the report (metals, polymers, ...). The data file has no
// such field and keeps its format: the families come from a plain CSV of material name and
// family, VELSTROM-families.csv beside the data file (any letter case) or a file named on the
// command line. A material that it does not name is "unassigned" on the page.
//   materialName,family
//   Mild steel,metals

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velstrom::datatool {

// The keys the page knows, in the order its legend shows them.
inline constexpr std::string_view kFamilyKeys[] = {
    "metals", "polymers", "ceramics", "glasses", "composites", "natural", "foams", "elastomers",
};

inline constexpr std::string_view kFamiliesFileName = "VELSTROM-families.csv";

struct MaterialFamilies {
    std::map<std::string, std::string> byName; // material name (UTF-8) to family key
    std::vector<std::string> warnings;         // FILE:LINE: why, for rows that were left out
};

// The families file beside the data file, whatever the case of its name; none when there is
// none.
std::optional<std::string> familiesFileBeside(const std::string& dataPath);

// False, with the reason, when the file cannot be read or is no CSV at all; a row that names
// an unknown family or lacks a cell is left out with a warning.
bool readMaterialFamilies(const std::string& path, MaterialFamilies& families, std::string& reason);

} // namespace velstrom::datatool
