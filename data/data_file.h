#pragma once
// The data file: material records of 1664 bytes back to back, no header, in the working
// directory. Opened with no sharing: while one opener holds it, any other (this program or
// another copy of it) is refused.

#include <chrono>
#include <cstdint>
#include <string>

#include "data/material_record.h"
#include "platform/file_access.h"

namespace velstrom {

struct DataFile {
    OpenFile file;
    std::string name;
};

// The name the data file has in the working directory: an existing entry equal to `name`
// ignoring letter case (the exact name first), else `name` itself. So "VELSTROM.DAT" and
// "Velstrom.dat" lead to the same file where the file system tells case apart.
std::string dataFileName(const std::string& name);

// Opens (creating it empty if missing) for reading and writing, or for reading only where
// writing is refused. Another opener holds the file only while it loads or saves, so a file in
// use is tried again for a short while before giving up with error.inUse set.
bool openDataFile(DataFile& data, const std::string& name, FileError& error,
                  MissingFile missing = MissingFile::create);
void closeDataFile(DataFile& data);
// Whether an openDataFile on some thread is waiting now for another opener to let the file go:
// a start that finds it so can say what it waits for.
bool waitingForDataFile();

// Who holds the data file that an open finds in use. A save of this program writes its new
// file beside the data file under a name that tells its writer (platform/temporary_save_name.h),
// or writes into the file itself behind a backup: either beside the file, with a writer that may
// still run, tells a save of this program (another copy's, or the one of a window that was
// closed). A copy of the program that holds it otherwise is in its load (where the system can
// tell: heldByThisProgram). Anything else holding the file is another program.
enum class DataFileHolder { ourSave, anotherCopy, anotherProgram };
DataFileHolder holderOfDataFile(const std::string& name);

// The notice for a working folder whose path is so long that the save's files cannot be made
// there (Windows: MAX_PATH); empty when they can. Told at the start, before any change is made.
std::string pathTooLongNotice(const std::string& name);

// How long a file in use is waited for. A few seconds by default; the save of a large table on
// a slow disk takes longer. While the user is told what the start waits for, the wait has no
// limit until the user stops it (then the waiting open gives up at once).
enum class DataFileWait { fewSeconds, untilStopped, stopped };
inline constexpr std::chrono::seconds kDataFileFewSeconds{3};
void setDataFileWait(DataFileWait wait);

// The number of whole records: the length divided by 1664, the remainder dropped; at most the
// largest 32-bit signed number.
std::int32_t recordCount(std::int64_t fileLength);
std::int32_t recordCount(const DataFile& data, FileError& error);

// Record n, counted from 1; bytes beyond the end of the file come back as NUL.
bool readRecord(const DataFile& data, std::int32_t n, MaterialRecord& record, FileError& error);
// Records first .. first + count - 1 into records[0 .. count - 1] with as few reads as the
// system allows; NUL where the file ends sooner.
bool readRecords(const DataFile& data, std::int32_t first, std::size_t count,
                 MaterialRecord* records, FileError& error);

} // namespace velstrom
