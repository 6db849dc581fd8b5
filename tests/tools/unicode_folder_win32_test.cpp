// The built velstrom-data.exe given paths in a folder whose name the ANSI code page cannot
// hold: its arguments come from the wide command line, and every path reaches the system
// through the wide calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

#include <windows.h>

namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

std::wstring wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

std::string bytesOf(const fs::path& file) {
    std::string bytes;
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(handle);
    return bytes;
}

// The tool run by cmd, as a user types it, with the wide command line.
int runTool(const std::wstring& arguments) {
    std::string program = VELSTROM_DATA_TOOL_BINARY;
    std::replace(program.begin(), program.end(), '/', '\\');
    const std::wstring line = L"\"\"" + wide(program) + L"\" " + arguments + L"\"";
    return _wsystem(line.c_str());
}

TEST(UnicodeFolder, TheDataToolImportsExportsAndChecksInAFolderOutsideTheCodePage) {
    TempFolder base;
    const fs::path folder = base.path() / L"\u0106wiczenie \u0142";
    fs::create_directories(folder);
    const std::wstring data = L"\"" + (folder / L"VELSTROM.DAT").wstring() + L"\"";
    const std::wstring csv = L"\"" + (folder / L"materials \u0142.csv").wstring() + L"\"";
    const std::wstring fixtureCsv = L"\"" + fixturePath("small-utf-8.csv").wstring() + L"\"";

    ASSERT_EQ(runTool(L"import " + fixtureCsv + L" " + data + L" 2>NUL"), 0);
    EXPECT_EQ(bytesOf(folder / L"VELSTROM.DAT"), readFileBytes(fixturePath("small.dat")));
    ASSERT_EQ(runTool(L"export " + data + L" " + csv + L" 2>NUL"), 0);
    EXPECT_EQ(bytesOf(folder / L"materials \u0142.csv"),
              readFileBytes(fixturePath("small-utf-8.csv")));
    EXPECT_EQ(runTool(L"check " + data + L" >NUL 2>NUL"), 0);
}

} // namespace
} // namespace velstrom::testing
