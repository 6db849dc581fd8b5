// Arbitrary bytes as a material name and as text crossing the toolkit: the HTML page's file name
// rules, and the two Windows-1252 conversions the program has (the page's own and the toolkit's
// on Qt), which must agree with each other and give every byte back.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/material_record.h"
#include "output/html_file_name.h"
#include "platform/qt/qt_text_codec.h"

using namespace velstrom;

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    MaterialRecord record = blankRecord();
    setField(record, 0, bytes);
    const std::string name = htmlFileName(record);
    std::string withoutSpaces;
    for (char c : std::string_view(record.materialName, sizeof record.materialName)) {
        if (c != ' ') {
            withoutSpaces += c;
        }
    }
    check(name == withoutSpaces + ".htm");

    const FileNameCheck verdict = checkFileName(name);
    bool control = false;
    bool forbidden = false;
    for (char c : name) {
        control = control || static_cast<unsigned char>(c) < 32;
        forbidden = forbidden || std::strchr("\\/:*?\"<>|", c) != nullptr;
    }
    if (control || forbidden) {
        check(verdict.verdict != FileNameVerdict::accepted && !verdict.reason.empty());
    }
    if (verdict.verdict == FileNameVerdict::accepted) {
        check(verdict.reason.empty());
    }
    const std::string shown = displayedFileName(bytes);
    for (char c : shown) {
        check(static_cast<unsigned char>(c) >= 32);
    }
    if (!control && bytes.find_first_of(std::string_view("\0", 1)) == std::string_view::npos) {
        bool anyControl = false;
        for (char c : bytes) {
            anyControl = anyControl || static_cast<unsigned char>(c) < 32;
        }
        check(anyControl || shown == bytes);
    }

    // Both conversions, up to the first NUL as a text control holds it; and back again.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    const std::string utf8 = windows1252ToUtf8(text);
    check(fileSystemName(text) == utf8);
    const QString fromToolkit = qtkit::fromWindows1252(bytes);
    check(fromToolkit.toUtf8().toStdString() == utf8);
    check(fromToolkit.size() == static_cast<qsizetype>(text.size()));
    check(qtkit::toWindows1252(fromToolkit) == text);
    return 0;
}
