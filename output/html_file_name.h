#pragma once
// The file name of a record's HTML page, the rule that keeps it portable, and its form on disk.

#include <string>
#include <string_view>

#include "data/material_record.h"
#include "platform/windows1252.h"

namespace velstrom {

// materialName with every space removed wherever it stands, then ".htm"; no other byte changed.
// Windows-1252, as the record holds it. A name of spaces only gives ".htm".
std::string htmlFileName(const MaterialRecord& record);

enum class FileNameVerdict {
    accepted,
    controlCharacter,   // a byte below 32
    forbiddenCharacter, // one of \ / : * ? " < > |
    deviceName,         // CON, PRN, AUX, NUL, COM1-9, LPT1-9, before any extension
};

struct FileNameCheck {
    FileNameVerdict verdict = FileNameVerdict::accepted;
    // Why the name is refused, for the user; empty when accepted.
    std::string reason;
};

// Refuses names that Windows cannot hold as one file in the working directory, so that a page
// saved on one system opens on another.
FileNameCheck checkFileName(std::string_view name);

// The name in the file system's own encoding: UTF-8 on Linux, the ANSI code page on Windows.
std::string fileSystemName(std::string_view name);

// The name as a message can show it: control bytes written as \xHH.
std::string displayedFileName(std::string_view name);

} // namespace velstrom
