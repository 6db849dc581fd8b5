// Folders whose names the ANSI code page cannot hold, and folders whose paths are too long for
// the files a save makes: the file layer reaches the system through its wide calls only.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/material_table.h"
#include "output/html_page.h"
#include "output/html_save.h"
#include "platform/file_access.h"
#include "tests/data/save_test_support.h"
#include "tests/support/temp_folder.h"

#include <windows.h>

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::loadAndAdd;
using testing::recordsNamed;
using testing::TempFolder;

// "Ćwiczenie ł" and "Dokumenty ł": outside Windows-1252, so an ANSI call names another folder.
const wchar_t* const kExerciseFolder = L"\u0106wiczenie \u0142";
const wchar_t* const kDocumentsFolder = L"Dokumenty \u0142";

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

void writeBytes(const fs::path& file, const std::string& bytes) {
    HANDLE handle =
        CreateFileW(file.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(handle);
}

// The working folder and the user's Documents folder moved for the life of the holder, both
// through the wide calls (the test support's own helpers speak ANSI).
class InUnicodeFolders {
  public:
    explicit InUnicodeFolders(const TempFolder& base)
        : work_(base.path() / kExerciseFolder), documents_(base.path() / kDocumentsFolder) {
        fs::create_directories(work_);
        fs::create_directories(documents_);
        wchar_t previous[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, previous);
        previousWork_ = previous;
        SetCurrentDirectoryW(work_.wstring().c_str());
        DWORD size = sizeof previous;
        hadDocuments_ = RegGetValueW(HKEY_CURRENT_USER, kShellFolders, L"Personal",
                                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                                     previous, &size) == ERROR_SUCCESS;
        previousDocuments_ = previous;
        setDocuments(documents_.wstring());
    }
    ~InUnicodeFolders() {
        SetCurrentDirectoryW(previousWork_.c_str());
        if (hadDocuments_) {
            setDocuments(previousDocuments_);
        }
    }
    InUnicodeFolders(const InUnicodeFolders&) = delete;
    InUnicodeFolders& operator=(const InUnicodeFolders&) = delete;
    const fs::path& work() const { return work_; }
    const fs::path& documents() const { return documents_; }

  private:
    static constexpr const wchar_t* kShellFolders =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static void setDocuments(const std::wstring& folder) {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_SET_VALUE, &key) ==
            ERROR_SUCCESS) {
            RegSetValueExW(key, L"Personal", 0, REG_EXPAND_SZ,
                           reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
    }
    fs::path work_;
    fs::path documents_;
    std::wstring previousWork_;
    std::wstring previousDocuments_;
    bool hadDocuments_ = false;
};

TEST(UnicodeFolder, LoadsAndSavesTheDataFileInAFolderOutsideTheCodePage) {
    TempFolder base;
    const InUnicodeFolders folders(base);
    writeBytes(folders.work() / "VELSTROM.DAT", recordsNamed({"Zinc", "Copper"}));
    MaterialTable table;
    LoadOutcome loaded;
    loadAndAdd(table, &loaded);
    EXPECT_TRUE(loaded.readWhole) << loaded.message;
    EXPECT_EQ(loaded.message, "");
    EXPECT_EQ(table.count, 3);
    const SaveOutcome saved = saveTable(table);
    EXPECT_TRUE(saved.written) << saved.message;
    EXPECT_FALSE(saved.failed) << saved.message;
    EXPECT_EQ(bytesOf(folders.work() / "VELSTROM.DAT"), recordsNamed({"Added", "Copper", "Zinc"}));
    // Nothing beside it but the data file: no temporary file left, no side file.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folders.work())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(UnicodeFolder, TheSideFileGoesToADocumentsFolderOutsideTheCodePage) {
    TempFolder base;
    const InUnicodeFolders folders(base);
    const fs::path data = folders.work() / "VELSTROM.DAT";
    writeBytes(data, recordsNamed({"Zinc"}));
    SetFileAttributesW(data.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
    MaterialTable table;
    loadAndAdd(table);
    const SaveOutcome saved = saveTable(table);
    SetFileAttributesW(data.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(saved.written) << saved.message;
    EXPECT_TRUE(saved.failed);
    const fs::path side = folders.documents() / "VELSTROM-unsaved-1.DAT";
    EXPECT_EQ(bytesOf(side), recordsNamed({"Added", "Zinc"})) << saved.message;
    // The message names the folder in the program's own text, a character it lacks as '?'.
    EXPECT_NE(saved.message.find("Dokumenty ?\\VELSTROM-unsaved-1.DAT"), std::string::npos)
        << saved.message;
}

TEST(UnicodeFolder, TheHtmlDatasheetIsSavedInAFolderOutsideTheCodePage) {
    TempFolder base;
    const InUnicodeFolders folders(base);
    const MaterialRecord record = testing::makeRecord({"A\xE7ier"});
    const ClockTexts clock{"09:15:00", "03-07-2026"};
    const HtmlSaveOutcome outcome = writeHtmlDatasheet(record, clock);
    EXPECT_TRUE(outcome.saved()) << outcome.failure;
    EXPECT_EQ(bytesOf(folders.work() / L"A\u00E7ier.htm"), htmlDatasheetPage(record, clock));
}

TEST(PathLimit, AFolderTooLongForTheSavesFilesIsToldAtTheStart) {
    TempFolder base;
    // Deep enough that the data file's own path fits and the save's temporary file's does not.
    fs::path deep = base.path();
    const std::size_t reach = MAX_PATH - 1 - std::string("\\VELSTROM.DAT").size() - 4;
    while (deep.wstring().size() + 11 < reach) {
        deep /= L"abcdefghij";
    }
    deep /= std::wstring(reach - deep.wstring().size() - 1, L'k');
    fs::create_directories(deep);
    ASSERT_TRUE(SetCurrentDirectoryW(deep.wstring().c_str())) << GetLastError();
    writeBytes(L"VELSTROM.DAT", recordsNamed({"Zinc"}));
    MaterialTable table;
    const LoadOutcome loaded = loadTable(table);
    SetCurrentDirectoryW(base.path().wstring().c_str());
    EXPECT_EQ(table.count, 1) << "the file itself is read";
    EXPECT_NE(loaded.message.find("is too long for Velstrom to save \"VELSTROM.DAT\" in it"),
              std::string::npos)
        << loaded.message;
    EXPECT_NE(loaded.message.find("up to 259 characters"), std::string::npos) << loaded.message;
}

TEST(PathLimit, AnOrdinaryFolderIsNotTold) {
    TempFolder folder;
    MaterialTable table;
    EXPECT_EQ(loadTable(table).message, "");
}

} // namespace
} // namespace velstrom
