#pragma once
// SHA-256, for the hashes by which the report page's Content-Security-Policy names the scripts
// and the style that it lets run.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velstrom::datatool {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// Standard base64 with padding, as CSP source expressions write a hash.
std::string base64(const std::uint8_t* bytes, std::size_t size);

} // namespace velstrom::datatool
