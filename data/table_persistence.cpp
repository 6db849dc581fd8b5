#include <limits>
#include <vector>

#include "data/abandoned_saves.h"
#include "data/data_file.h"
#include "data/material_table.h"
#include "data/odd_length_file.h"
#include "data/parallel_read.h"
#include "platform/file_access.h"

namespace velstrom {

namespace {

// Paths are UTF-8; a message is the program's own text.
std::string inQuotes(const std::string& name) {
    return "\"" + textOfFileName(name) + "\"";
}

// Whether the open data file is no longer the one, unchanged, that the table was loaded from
// (also when its state cannot be read now). A table loaded from no file has nothing to compare.
bool changedSinceLoad(const MaterialTable& table, const DataFile& data) {
    if (!table.loadedState.known) {
        return false;
    }
    FileError error;
    const FileStamp now = fileStamp(data.file, error);
    return error || now != table.loadedState.stamp;
}

void resetTable(MaterialTable& table) {
    table.slots.resize(0);
    table.slots.resize(1);
    table.count = 0;
    table.currentIndex = 0;
    table.modified = false;
    table.dataFile.clear();
    table.loadedState = LoadedFileState{};
    table.keepBeforeSave.clear();
    table.saveTarget.clear();
}

// "VELSTROM-unsaved-1.DAT", counting up to the first that does not exist in folder in any
// letter case.
std::string unusedSideFileNameIn(const std::string& folder) {
    for (int n = 1;; ++n) {
        const std::string name = "VELSTROM-unsaved-" + std::to_string(n) + ".DAT";
        const std::string existing = findNameIgnoringCase(folder.empty() ? "." : folder, name);
        if (!entryExists(pathInFolder(folder, existing))) {
            return pathInFolder(folder, name);
        }
    }
}

LoadOutcome startWithoutUnreadableFile(MaterialTable& table, const std::string& name,
                                       const std::string& reason) {
    table.saveTarget = unusedSideFileNameIn(sideFileFolder(name));
    return {false, "Velstrom could not read the data file " + inQuotes(name) + ": " + reason +
                       ".\n\nThe program starts with no records. " + inQuotes(name) +
                       " is left as it is; changes you make will be saved to " +
                       inQuotes(table.saveTarget) + "."};
}

// Claims a side file in folder by creating it empty, so that two copies of the program never
// pick the same one; the replace that follows fills it. It gets no more permission than the
// data file whose records it takes.
std::string claimSideFile(const std::string& folder, const std::string& preferred,
                          const std::string& dataFile) {
    std::string name = preferred;
    if (name.empty() || entryExists(dataFileName(name))) {
        name = unusedSideFileNameIn(folder);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        FileError error;
        if (createNewFile(name, error, dataFile)) {
            return name;
        }
        if (!entryExists(name)) {
            return {}; // not a race with another copy: the folder refuses new files
        }
        name = unusedSideFileNameIn(folder);
    }
    return {};
}

// The records in sorted order as pieces of memory, runs of neighbours merged into one piece;
// an already sorted table is a single piece.
std::vector<ByteRange> sortedPieces(const MaterialTable& table,
                                    const std::vector<std::int32_t>& order) {
    std::vector<ByteRange> pieces;
    const MaterialRecord* records = table.slots.data();
    for (std::size_t k = 0; k < order.size(); ++k) {
        const MaterialRecord* record = records + order[k];
        if (!pieces.empty() && static_cast<const char*>(pieces.back().data) + pieces.back().size ==
                                   reinterpret_cast<const char*>(record)) {
            pieces.back().size += kRecordSize;
        } else {
            pieces.push_back({record, kRecordSize});
        }
    }
    return pieces;
}

struct SideSave {
    std::string name;
    std::string failure; // empty when written
};

// The changes into a side file in folder ("" for the working folder); preferred is a name
// there to use if it is still free.
SideSave saveToSideFile(const std::string& folder, const std::vector<ByteRange>& pieces,
                        const std::string& preferred, const std::string& dataFile) {
    SideSave side;
    side.name = claimSideFile(folder, preferred, dataFile);
    if (side.name.empty()) {
        side.name = preferred.empty() ? unusedSideFileNameIn(folder) : preferred;
        FileError error;
        // Only to learn why the folder refuses the file.
        if (!replaceFileAtomically(side.name, pieces, error)) {
            side.failure = error.reason;
        }
        return side;
    }
    FileError error;
    if (!replaceFileAtomically(side.name, pieces, error)) {
        side.failure = error.reason;
        removeFile(side.name);
    }
    return side;
}

// Where nothing beside the data file can be written (a read-only folder, a full disk), the
// user's own folder may still take the changes.
SideSave saveToUsersFolder(const std::vector<ByteRange>& pieces, const std::string& dataFile) {
    const std::string folder = userDocumentsFolder();
    if (folder.empty()) {
        return {{}, "there is none"};
    }
    return saveToSideFile(folder, pieces, {}, dataFile);
}

std::string changedByAnother(const std::string& dataFile) {
    return inQuotes(dataFile) +
           " was changed by another program after Velstrom read it, so Velstrom did not "
           "overwrite it.";
}

// The data file could not take the changes, for the reason `lead` gives; they go to a side file
// where the platform lets them go (beside it; on Windows the user's own folder), or else into
// the user's own folder, and the message says where. Where neither takes them, nothing is
// written and the message says why: the caller may try again.
SaveOutcome saveToSideFileInstead(const std::vector<ByteRange>& pieces, const std::string& dataFile,
                                  const std::string& lead, const std::string& preferred = {}) {
    SaveOutcome outcome;
    outcome.failed = true;
    const std::string leftAlone = lead + " " + inQuotes(dataFile) + " is left as it was";
    const std::string folder = sideFileFolder(dataFile);
    const SideSave beside = saveToSideFile(folder, pieces, preferred, dataFile);
    if (beside.failure.empty()) {
        outcome.written = true;
        outcome.savedTo = beside.name;
        outcome.message = leftAlone + "; your changes were saved to " + inQuotes(beside.name) + ".";
        return outcome;
    }
    if (!folder.empty() && folder == userDocumentsFolder()) {
        // The user's own folder was the first place tried: a second try there fails alike.
        outcome.message = leftAlone + ". Your changes could not be saved to " +
                          inQuotes(beside.name) + " instead (" + beside.failure + ").";
        return outcome;
    }
    const SideSave own = saveToUsersFolder(pieces, dataFile);
    if (own.failure.empty()) {
        outcome.written = true;
        outcome.savedTo = own.name;
        outcome.message = leftAlone + ". Nothing could be written beside it (" + beside.failure +
                          "), so your changes were saved to " + inQuotes(own.name) + " instead.";
        return outcome;
    }
    const std::string ownFolder =
        own.name.empty() ? "into a home folder" : "to " + inQuotes(own.name);
    outcome.message = leftAlone + ". Your changes could not be saved to " + inQuotes(beside.name) +
                      " instead (" + beside.failure + ") nor " + ownFolder + " (" + own.failure +
                      ").";
    return outcome;
}

// Attempts at a load during which another program keeps changing the file.
constexpr int kLoadAttempts = 3;

// Every record of the open file into the table. The file's state is taken before the reads and
// again after them: where the two differ, another program changed the file meanwhile (a record
// read may be half old, half new, or NUL past a cut) and the reads are not to be trusted.
bool readWholeFile(MaterialTable& table, const DataFile& data, bool& steady, FileError& error) {
    steady = false;
    const FileStamp before = fileStamp(data.file, error);
    const std::int64_t whole = error ? 0 : before.length / static_cast<std::int64_t>(kRecordSize);
    if (!error && whole > std::numeric_limits<std::int32_t>::max()) {
        error.reason = "it holds more records than the program can keep";
    }
    table.slots.resize(0);
    table.slots.resize(1);
    if (!error && whole > 0 && !table.slots.resize(static_cast<std::size_t>(whole))) {
        error.reason = "there is not enough memory for its " + std::to_string(whole) + " records";
    }
    if (!error && whole > 0) {
        readRecordsShared(data, 1, static_cast<std::size_t>(whole), table.slots.data(), error);
    }
    if (error) {
        return false;
    }
    FileError unstamped;
    const FileStamp after = fileStamp(data.file, unstamped);
    steady = !unstamped && after == before;
    table.count = static_cast<std::int32_t>(whole);
    table.loadedState.stamp = before;
    table.loadedState.known = true;
    return true;
}

// A save that wrote into the data file itself and stopped before its end left the old contents
// beside it; the user must know before trusting the file. A backup that an earlier save kept
// of a file that was not a whole number of records is no such trace: the user was told of it.
std::string unfinishedSaveNotice(const std::string& name) {
    std::vector<std::string> backups = unfinishedSaveBackups(name);
    std::erase_if(backups, isKeptBackup);
    if (backups.empty()) {
        return {};
    }
    return "An earlier save of " + inQuotes(name) +
           " did not finish, so the file may be incomplete. What it held before that save is "
           "kept in " +
           inQuotes(backups.front()) + "; if records are missing, put that file in the place of " +
           inQuotes(name) + ". Velstrom leaves it alone.";
}

} // namespace

LoadOutcome loadTable(MaterialTable& table) {
    resetTable(table);
    removeAbandonedSaves();
    const std::string name = dataFileName(kDataFileReadName);
    table.dataFile = name;
    const bool existed = entryExists(name);
    LoadOutcome outcome;
    outcome.message = unfinishedSaveNotice(name);
    if (const std::string tooLong = pathTooLongNotice(name); !tooLong.empty()) {
        outcome.message += (outcome.message.empty() ? "" : "\n\n") + tooLong;
    }

    DataFile data;
    FileError error;
    auto refused = [&](const std::string& reason) {
        LoadOutcome refusal = startWithoutUnreadableFile(table, name, reason);
        if (!outcome.message.empty()) {
            refusal.message += "\n\n" + outcome.message;
        }
        return refusal;
    };
    // A file that is not there holds no records to protect: it is created empty, as a start
    // always has. A link that leads nowhere holds none either, but what it names is another's
    // to create: the table starts empty and the save creates the file when it has something to
    // write.
    if (!openDataFile(data, name, error, existed ? MissingFile::fail : MissingFile::create)) {
        return error.missing || !existed ? outcome : refused(error.reason);
    }
    bool steady = false;
    for (int attempt = 0; attempt < kLoadAttempts && !error && !steady; ++attempt) {
        readWholeFile(table, data, steady, error);
    }
    closeDataFile(data);
    if (!error && !steady) {
        error.reason = "another program kept changing it while Velstrom read it";
    }
    if (error) {
        resetTable(table);
        table.dataFile = name;
        return refused(error.reason);
    }
    table.currentIndex = table.count > 0 ? 1 : 0;
    const std::int64_t length = table.loadedState.stamp.length;
    if (bytesAfterWholeRecords(length) != 0) {
        table.keepBeforeSave = unusedBackupName(name);
        const std::string notice = oddLengthNotice(name, length, table.keepBeforeSave);
        outcome.message = outcome.message.empty() ? notice : notice + "\n\n" + outcome.message;
    }
    return outcome;
}

namespace {

// The data file as it was, into its backup, before a save changes it; keepBeforeSave then names
// the backup made.
bool keepOldFile(MaterialTable& table, const DataFile& data, FileError& error) {
    const std::string kept = keepAsBackup(data, table.keepBeforeSave, error);
    if (kept.empty()) {
        return false;
    }
    table.keepBeforeSave = kept;
    return true;
}

} // namespace

SaveOutcome saveTable(MaterialTable& table) {
    if (!table.modified) {
        return {};
    }
    const std::vector<std::int32_t> order = sortedOrder(table);
    const std::vector<ByteRange> pieces = sortedPieces(table, order);

    SaveOutcome outcome;
    if (!table.saveTarget.empty()) {
        const std::string dataFile = table.dataFile.empty() ? kDataFileReadName : table.dataFile;
        outcome = saveToSideFileInstead(
            pieces, dataFile,
            inQuotes(dataFile) + " could not be read when Velstrom started, so Velstrom did not "
                                 "overwrite it.",
            table.saveTarget);
        if (outcome.written) {
            table.saveTarget = outcome.savedTo;
        }
    } else {
        const std::string name =
            table.dataFile.empty() ? dataFileName(kDataFileWriteName) : table.dataFile;
        const std::string cannot = "Velstrom could not save your changes to " + inQuotes(name);
        DataFile data;
        FileError error;
        // Someone may have removed the file meanwhile: then there is nothing to overwrite, and
        // opening it would only create it empty.
        const bool present = entryExists(name);
        if (present && !openDataFile(data, name, error)) {
            outcome = saveToSideFileInstead(pieces, name, cannot + ": " + error.reason + ".");
        } else if (present && !data.file.writable) {
            closeDataFile(data);
            outcome = saveToSideFileInstead(pieces, name, cannot + ": the file is read-only.");
        } else if (present && changedSinceLoad(table, data)) {
            closeDataFile(data);
            outcome = saveToSideFileInstead(pieces, name, changedByAnother(name));
        } else {
            // A file of an odd length is kept as it was before it is changed.
            const bool keeping = present && !table.keepBeforeSave.empty();
            if (keeping && !keepOldFile(table, data, error)) {
                closeDataFile(data);
                return saveToSideFileInstead(pieces, name,
                                             cannot + ": it could not be kept as it was in " +
                                                 inQuotes(table.keepBeforeSave) + " (" +
                                                 error.reason + ").");
            }
            // The file stays held until the new one is ready to take its place.
            const bool replaced = present ? replaceHeldFile(data.file, name, pieces, error)
                                          : replaceFileAtomically(name, pieces, error);
            if (replaced) {
                outcome.written = true;
                outcome.savedTo = name;
                table.keepBeforeSave.clear();
            } else {
                if (keeping) {
                    // The file is as it was: the next save keeps it again.
                    std::remove(table.keepBeforeSave.c_str());
                }
                outcome = saveToSideFileInstead(
                    pieces, name,
                    error.replaced ? changedByAnother(name) : cannot + ": " + error.reason + ".");
            }
            closeDataFile(data);
        }
    }
    // The records in memory keep their order: the file holds the sorted one, and the program
    // ends after its save. Sorting a large table a second time in memory would only keep the
    // user waiting at the close.
    return outcome;
}

} // namespace velstrom
