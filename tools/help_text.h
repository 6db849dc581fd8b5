#pragma once
// What --help prints, overall and for each verb.

#include <string>
#include <string_view>

namespace velstrom::datatool {

// The help for the verb ("export", "import", "check"), or the overall help for an empty verb;
// empty for a verb that does not exist.
std::string helpFor(std::string_view verb);

} // namespace velstrom::datatool
