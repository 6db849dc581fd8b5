#pragma once
// A data file whose length is not a whole number of records: a copy cut short, or another kind
// of file under the data file's name (a picture renamed VELSTROM.DAT). Its whole records are
// read as usual; the start says what follows them, and the first save that changes the file
// keeps it as it was, beside it, under the name of a save's backup
// ("VELSTROM.DAT.before-save-N"), so that not one of its bytes is lost.

#include <cstdint>
#include <string>

#include "data/data_file.h"
#include "platform/file_access.h"

namespace velstrom {

// The bytes after the last whole record of a file of that length; 0 for a data file of whole
// records.
std::int64_t bytesAfterWholeRecords(std::int64_t fileLength);

// The first backup name beside the data file (beside the file it leads to, where it is a link)
// that nothing has: "VELSTROM.DAT.before-save-1", counting up.
std::string unusedBackupName(const std::string& dataFile);

// What the start tells of such a file: how many whole records were read, how many bytes follow
// them, and where the first save keeps the file as it is.
std::string oddLengthNotice(const std::string& dataFile, std::int64_t fileLength,
                            const std::string& backup);

// Copies the open data file, whole and flushed, into a new file of the name preferred (or the
// next free backup name, where preferred was taken meanwhile), that gets no more permission
// than the data file. A backup appears only whole: it is written aside and renamed into place.
// Returns its name; empty, with error set, where it could not be made (nothing is left then).
std::string keepAsBackup(const DataFile& data, const std::string& preferred, FileError& error);

// Whether a file of a save's backup name is the copy that keepAsBackup kept, never the trace of
// a save that stopped mid-way: its length is not a whole number of records, as the data file's
// was. (A save that writes in place and stops mid-way over such a file leaves a backup that is
// taken for a kept one; the file it may have torn is then told at the start if it is still of
// an odd length.)
bool isKeptBackup(const std::string& backup);

} // namespace velstrom
