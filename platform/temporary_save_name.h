#pragma once
// The name of the temporary file that a save writes beside the file it replaces:
// "<name>.saving-<process id>-<n>". The writing process can be read back from the name, so that
// the file of a save that was killed is known for what it is at the next start. Both platforms'
// file access use this one rule.

#include <cstdint>
#include <string>
#include <string_view>

namespace velstrom {

// The name without its counter: "<target>.saving-<writer>-".
std::string temporarySaveStem(std::string_view target, std::uint64_t writer);

struct TemporarySaveName {
    std::string_view target;
    std::uint64_t writer = 0; // 0: not a temporary file's name
};

TemporarySaveName parseTemporarySaveName(std::string_view name);

} // namespace velstrom
