#include "output/html_file_name.h"

#include <array>
#include <initializer_list>

#include "platform/file_access.h"
#include "platform/name_rules.h"

namespace velstrom {

namespace {

constexpr std::string_view kForbiddenCharacters = "\\/:*?\"<>|";

constexpr std::array<std::string_view, 4> kPlainDevices{"CON", "PRN", "AUX", "NUL"};

// Windows opens a device for its name with any extension ("nul.htm", "con.old.htm"): what
// counts is the part before the first dot. COM and LPT also take the superscript digits
// 1, 2 and 3 (Windows-1252 0xB9, 0xB2, 0xB3).
bool isDeviceName(std::string_view base) {
    for (std::string_view device : kPlainDevices) {
        if (equalIgnoringCase(base, device)) {
            return true;
        }
    }
    if (base.size() != 4) {
        return false;
    }
    const std::string_view prefix = base.substr(0, 3);
    if (!equalIgnoringCase(prefix, "COM") && !equalIgnoringCase(prefix, "LPT")) {
        return false;
    }
    const auto digit = static_cast<unsigned char>(base[3]);
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

std::string hexByte(unsigned char byte) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

// The pieces one after the other. Appending to one string, rather than "text" + string, also
// keeps GCC 12 at -O2 and above from a false -Wrestrict alarm inside the inlined operator+.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

} // namespace

std::string htmlFileName(const MaterialRecord& record) {
    std::string name;
    for (char c : std::string_view(record.materialName, sizeof record.materialName)) {
        if (c != ' ') {
            name += c;
        }
    }
    return name + ".htm";
}

FileNameCheck checkFileName(std::string_view name) {
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) {
            return {FileNameVerdict::controlCharacter,
                    joined({"a file name cannot hold control characters (here byte 0x",
                            hexByte(byte), ")"})};
        }
        if (kForbiddenCharacters.find(c) != std::string_view::npos) {
            return {
                FileNameVerdict::forbiddenCharacter,
                joined({"a file name cannot hold the character '", std::string_view(&c, 1), "'"})};
        }
    }
    const std::string_view base = name.substr(0, name.find('.'));
    if (isDeviceName(base)) {
        return {FileNameVerdict::deviceName,
                joined({"\"", base, "\" is the name of a Windows device, not of a file"})};
    }
    return {};
}

std::string fileSystemName(std::string_view name) {
    return fileSystemNameOfUtf8(windows1252ToUtf8(name));
}

std::string displayedFileName(std::string_view name) {
    std::string shown;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) {
            shown += "\\x";
            shown += hexByte(byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace velstrom
