#include <string>
#include <string_view>

#include "platform/file_access.h"

#include <windows.h>

namespace velstrom {

namespace {

std::string hexOf(std::string_view text) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

} // namespace

// The computer's name tells the machine (in hex, as a name part may hold only 0-9 and a-z).
// Process ids have no namespaces here, and the boot is not told: a file of an earlier boot is
// then judged by its process id, which is safe, as a save's own file is held unshared while it
// is written and cannot be removed.
SaveWriter thisSaveWriter() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof name;
    SaveWriter self;
    self.machine = GetComputerNameA(name, &length) ? writerPart(hexOf({name, length}))
                                                   : std::string(kUnknownPart);
    self.boot = "0";
    self.idSpace = "0";
    self.process = GetCurrentProcessId();
    return self;
}

} // namespace velstrom
