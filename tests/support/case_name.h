#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace velstrom::testing {

// The name of a parameterised case from the words that describe it, as GoogleTest accepts it
// (letters and digits only): "CR LF at the end stays" is CRLFAtTheEndStays. Every word starts
// with a capital, so that a list of cases reads as the list of what they hold.
inline std::string caseName(std::string_view words) {
    std::string name;
    bool wordStart = true;
    for (const char c : words) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::isalnum(byte)) {
            name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name.empty() ? "Nothing" : name;
}

} // namespace velstrom::testing
