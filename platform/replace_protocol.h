#pragma once
// The replace of a file whole (replaceFileAtomically, replaceHeldFile), written once over the
// few native operations each platform gives: the order of the steps, the checks before any of
// them, the last look for another program's change, the swap and the swap back, the backup of
// a file written in place, and the words of every failure. A platform says only how it looks at
// a file, creates, writes, flushes, renames and removes one.

#include <optional>
#include <span>
#include <string>

#include "platform/file_access.h"

namespace velstrom {

// The file a replace writes: where path leads (LinkHandling), in its folder.
struct ReplaceTarget {
    std::string path;
    std::string folder;
    std::string name;
    // path is a link that gives way to the new file: whatever it leads to counts as no file.
    bool linkGivesWay = false;
};

// What the look at the file to be replaced found.
struct ReplacedFile {
    enum class Kind { none, regular, inTheWay };
    Kind kind = Kind::none;
    // Its bits let no one write, or the process may not.
    bool readOnly = false;
    // Its device and file number, where the look tells them.
    std::optional<FileStamp> identity;
};

enum class FolderLook { writable, readOnly, failed };
// Whether a new file could be given the old one's owner, group and mode.
enum class OwnerKept { kept, failed, onlyInPlace };
enum class BackupNaming { named, taken, failed };

// The native operations of one replace, made for it alone: a look may keep what it found (the
// old file's bits, its owner) for the steps that follow. Every operation that fails sets the
// error to the system's reason, unless said otherwise. Files are OpenFile handles.
class ReplaceOperations {
  public:
    virtual ~ReplaceOperations() = default;

    virtual ReplaceTarget targetOf(const std::string& path, LinkHandling links) = 0;
    // The state of the file held open, for replaceHeldFile; nothing where it cannot be told
    // (the error is set where that ends the replace).
    virtual std::optional<FileStamp> heldStamp(FileError& error) = 0;
    virtual FolderLook lookAtFolder(const std::string& folder, FileError& error) = 0;
    virtual bool lookAtFile(const ReplaceTarget& target, ReplacedFile& file, FileError& error) = 0;

    // A new file of a free temporary name beside the target, with the old file's permissions
    // or attributes where it exists.
    virtual bool createTemporary(const ReplaceTarget& target, OpenFile& file, std::string& name,
                                 FileError& error) = 0;
    // Gives the new file the old one's owner, group and mode.
    virtual OwnerKept keepOwnerAndMode(OpenFile& file, FileError& error) = 0;
    // Called once the writes of the new file are about to start.
    virtual void writingNewFile() = 0;
    virtual bool writePieces(OpenFile& file, std::span<const ByteRange> pieces,
                             FileError& error) = 0;
    virtual bool flush(OpenFile& file, FileError& error) = 0;
    virtual bool close(OpenFile& file, FileError& error) = 0;
    virtual void remove(const std::string& name) = 0;

    // The held file from here to the end of the replace: changes to it are watched for where
    // the system can, and it is let go where a rename cannot go over an open file.
    virtual void watchHeld() = 0;
    virtual void letGoOfHeldBeforeRename() = 0;
    // Whether the file at the target is still the one held, as it was at the start.
    virtual bool stillAsExpected(const std::string& target, const FileStamp& expected) = 0;

    // Swaps the two in one step; false where the file system cannot.
    virtual bool swap(const std::string& temporary, const std::string& target) = 0;
    // After a swap: whether the file swapped out (now at temporary) is still the one expected.
    virtual bool swappedOutAsExpected(const std::string& temporary, const FileStamp& expected) = 0;
    virtual bool rename(const std::string& temporary, const std::string& target,
                        FileError& error) = 0;
    // Makes the folder's new entries last; where it cannot, the file is in place all the same.
    virtual void flushFolder(const std::string& folder) = 0;
};

// What writing into the file itself needs beside, where a platform does it (POSIX: a rename
// would take the file from its owner or group).
class InPlaceOperations {
  public:
    virtual ~InPlaceOperations() = default;

    // Whether the old file, as looked at, can keep its owner only if written in place.
    virtual bool keptOnlyInPlace() = 0;
    // The target for writing in place: the held file itself where there is one.
    virtual bool openInPlace(const std::string& target, OpenFile& file, FileError& error) = 0;
    virtual void closeInPlace(OpenFile& file) = 0;
    // Whether the open file is the one looked at (no other file took its name meanwhile).
    virtual bool isFileLookedAt(const OpenFile& file) = 0;
    // A temporary file for the backup, with the old file's read and write bits.
    virtual bool createBackup(const ReplaceTarget& target, OpenFile& backup, std::string& name,
                              FileError& error) = 0;
    // The whole of from into backup, flushed.
    virtual bool copyForBackup(const OpenFile& from, OpenFile& backup, FileError& error) = 0;
    // Gives the whole backup a second name, which must be free (taken: the error says so).
    virtual BackupNaming nameBackup(const std::string& temporary, const std::string& name,
                                    FileError& error) = 0;
    // The pieces over the file's contents from its start, the file cut after them, flushed.
    virtual bool writeWhole(OpenFile& file, std::span<const ByteRange> pieces,
                            FileError& error) = 0;
    // The backup's contents back into the file, flushed.
    virtual bool restore(const std::string& backup, OpenFile& file) = 0;
};

// The replace; held: the file is held open (replaceHeldFile) and must still be the one at path,
// unchanged, at the last moment. inPlace is null where a platform never writes in place.
bool replaceFileBy(ReplaceOperations& ops, InPlaceOperations* inPlace, const std::string& path,
                   std::span<const ByteRange> pieces, FileError& error, LinkHandling links,
                   bool held);

} // namespace velstrom
