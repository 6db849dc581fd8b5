#include "data/odd_length_file.h"

#include <cstdio>
#include <memory>
#include <new>

#include "data/material_record.h"
#include "platform/temporary_save_name.h"

namespace velstrom {

namespace {

std::string inQuotes(const std::string& name) {
    return "\"" + name + "\"";
}

std::string counted(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The folder and the name that the file's backups are named after: the file's own, or where it
// is a link, the file's that it leads to (as the save writes there).
FolderAndName backupPlace(const std::string& dataFile) {
    FolderAndName place = linkDestination(dataFile);
    if (place.name.empty()) {
        place = {{}, dataFile};
    }
    return place;
}

std::string backupNamed(const FolderAndName& place, int n) {
    return pathInFolder(place.folder, saveBackupName(place.name, n));
}

constexpr int kBackupNames = 1000;

} // namespace

std::int64_t bytesAfterWholeRecords(std::int64_t fileLength) {
    return fileLength > 0 ? fileLength % static_cast<std::int64_t>(kRecordSize) : 0;
}

std::string unusedBackupName(const std::string& dataFile) {
    const FolderAndName place = backupPlace(dataFile);
    for (int n = 1; n < kBackupNames; ++n) {
        if (!entryExists(backupNamed(place, n))) {
            return backupNamed(place, n);
        }
    }
    return backupNamed(place, kBackupNames);
}

std::string oddLengthNotice(const std::string& dataFile, std::int64_t fileLength,
                            const std::string& backup) {
    const std::int64_t whole = fileLength / static_cast<std::int64_t>(kRecordSize);
    const std::int64_t after = bytesAfterWholeRecords(fileLength);
    const std::string count = std::to_string(after);
    const std::string read =
        whole == 0 ? "Velstrom read no whole record from it: its " + count +
                         (after == 1 ? " byte makes" : " bytes make") + " no record"
                   : "Velstrom read " + counted(whole, "whole record", "whole records") +
                         " from it; the " + count +
                         (after == 1 ? " byte that follows makes" : " bytes that follow make") +
                         " no record";
    return inQuotes(dataFile) +
           " is not a whole number of records: it may be a copy cut short, or not a data file "
           "at all. " +
           read +
           ".\n\nThe first save that changes the file keeps it as it is now, beside it, as " +
           inQuotes(backup) + ".";
}

std::string keepAsBackup(const DataFile& data, const std::string& preferred, FileError& error) {
    const std::int64_t length = fileLength(data.file, error);
    if (error) {
        return {};
    }
    const auto size = static_cast<std::size_t>(length);
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
    if (!bytes) {
        error.reason = "there is not enough memory to copy it";
        return {};
    }
    if (readAt(data.file, 0, bytes.get(), size, error) != size) {
        if (!error) {
            error.reason = "it could not be read whole";
        }
        return {};
    }
    // The name is claimed first, so that two copies of the program never keep their backups
    // under one name; the copy then replaces the empty file that claims it.
    const FolderAndName place = backupPlace(data.name);
    std::string name = preferred;
    int next = 1;
    for (;;) {
        FileError claiming;
        if (createNewFile(name, claiming, data.name)) {
            break;
        }
        if (!entryExists(name) || next >= kBackupNames) {
            error.reason = claiming ? claiming.reason : "no backup name is free";
            return {};
        }
        name = backupNamed(place, next++);
    }
    const ByteRange piece{bytes.get(), size};
    if (!replaceFileAtomically(name, {&piece, 1}, error, LinkHandling::replaceLink)) {
        std::remove(name.c_str());
        return {};
    }
    return name;
}

bool isKeptBackup(const std::string& backup) {
    FileError error;
    OpenFile file = openUnshared(backup, error, MissingFile::fail);
    if (error) {
        return false;
    }
    const std::int64_t length = fileLength(file, error);
    closeFile(file);
    return !error && bytesAfterWholeRecords(length) != 0;
}

} // namespace velstrom
