#pragma once
// The tool's paths are UTF-8, as the file layer takes them (commandArguments). std::filesystem
// reads a plain char string in the Windows ANSI code page, so it is given them as char8_t.

#include <filesystem>
#include <string>

namespace velstrom::datatool {

inline std::filesystem::path toolPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace velstrom::datatool
