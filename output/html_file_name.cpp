#include "output/html_file_name.h"

#include <array>
#include <cstdint>

namespace velstrom {

namespace {

constexpr std::string_view kForbiddenCharacters = "\\/:*?\"<>|";

constexpr std::array<std::string_view, 4> kPlainDevices{"CON", "PRN", "AUX", "NUL"};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

// Windows opens a device for its name with any extension ("nul.htm", "con.old.htm"): what
// counts is the part before the first dot. COM and LPT also take the superscript digits
// 1, 2 and 3 (Windows-1252 0xB9, 0xB2, 0xB3).
bool isDeviceName(std::string_view base) {
    for (std::string_view device : kPlainDevices) {
        if (equalsIgnoringCase(base, device)) {
            return true;
        }
    }
    if (base.size() != 4) {
        return false;
    }
    const std::string_view prefix = base.substr(0, 3);
    if (!equalsIgnoringCase(prefix, "COM") && !equalsIgnoringCase(prefix, "LPT")) {
        return false;
    }
    const auto digit = static_cast<unsigned char>(base[3]);
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

std::string hexByte(unsigned char byte) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

// 0x80 to 0x9F; 0xA0 to 0xFF are Latin-1 and map to themselves.
constexpr std::array<std::uint16_t, 32> kHighControlRange{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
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
                    "a file name cannot hold control characters (here byte 0x" + hexByte(byte) +
                        ")"};
        }
        if (kForbiddenCharacters.find(c) != std::string_view::npos) {
            return {FileNameVerdict::forbiddenCharacter,
                    std::string("a file name cannot hold the character '") + c + "'"};
        }
    }
    const std::string_view base = name.substr(0, name.find('.'));
    if (isDeviceName(base)) {
        return {FileNameVerdict::deviceName,
                "\"" + std::string(base) + "\" is the name of a Windows device, not of a file"};
    }
    return {};
}

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kHighControlRange[byte - 0x80] : byte);
    }
    return out;
}

std::string fileSystemName(std::string_view name) {
#if defined(_WIN32)
    return std::string(name);
#else
    return windows1252ToUtf8(name);
#endif
}

std::string displayedFileName(std::string_view name) {
    std::string shown;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) {
            shown += "\\x" + hexByte(byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace velstrom
