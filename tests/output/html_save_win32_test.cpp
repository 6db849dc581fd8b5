#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <windows.h>

#include "output/html_page.h"
#include "output/html_save.h"
#include "tests/output/html_save_support.h"
#include "tests/support/temp_folder.h"

// The page's name reaches Windows in UTF-16; on a Western system the ANSI calls see it in
// Windows-1252, the record's own encoding: the material's name, byte for byte.

namespace velstrom {
namespace {

using testing::kMorning;
using testing::mildSteelNamed;
using testing::TempFolder;

// The file of that ANSI name, read through the A functions as the program wrote it.
std::string readAnsiFile(const std::string& name) {
    std::string bytes;
    if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) {
            bytes.append(buffer, got);
        }
        std::fclose(file);
    }
    return bytes;
}

TEST(HtmlSave, WritesANameOutsideAsciiInTheAnsiCodePage) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not Windows-1252";
    }
    struct Case {
        std::string materialName;
        std::string fileOnDisk;
    };
    const Case cases[] = {
        {"A\xE7ier", "A\xE7ier.htm"},
        // The longest name: 64 characters.
        {std::string(64, '\x80'), std::string(64, '\x80') + ".htm"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const MaterialRecord record = mildSteelNamed(c.materialName);
        const HtmlSaveOutcome outcome = writeHtmlDatasheet(record, kMorning);
        EXPECT_TRUE(outcome.saved()) << outcome.failure;
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA("*", &entry);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        std::vector<std::string> names;
        do {
            if (std::string(entry.cFileName) != "." && std::string(entry.cFileName) != "..") {
                names.emplace_back(entry.cFileName);
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
        EXPECT_EQ(names, std::vector<std::string>{c.fileOnDisk});
        EXPECT_EQ(readAnsiFile(c.fileOnDisk), htmlDatasheetPage(record, kMorning));
    }
}

} // namespace
} // namespace velstrom
