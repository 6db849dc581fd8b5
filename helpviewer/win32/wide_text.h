#pragma once
// The help file and its paths are UTF-8; the viewer's windows speak UTF-16.

#include <string>
#include <string_view>

namespace velstrom::help {

std::wstring wideOf(std::string_view utf8);
std::string utf8Of(std::wstring_view wide);

} // namespace velstrom::help
