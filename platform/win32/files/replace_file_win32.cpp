// The Win32 operations beneath the replace protocol (platform/replace_protocol.h): a file's
// attributes and identity, a temporary file beside it, WriteFile, FlushFileBuffers and
// MoveFileEx. Windows never writes a file in place and cannot swap two names in one step.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_access.h"
#include "platform/file_access_rules.h"
#include "platform/name_rules.h"
#include "platform/replace_protocol.h"
#include "platform/temporary_save_name.h"
#include "platform/win32/files/final_path_win32.h"
#include "platform/win32/files/path_parts_win32.h"
#include "platform/win32/files/wide_path_win32.h"
#include "platform/win32/files/win32_error.h"
#include "platform/write_progress.h"

#include <windows.h>

namespace velstrom {

namespace {

HANDLE handleOf(const OpenFile& file) {
    return reinterpret_cast<HANDLE>(file.native);
}

bool failed(FileError& error) {
    error.reason = win32ErrorText(GetLastError());
    return false;
}

// The old file's attributes that a user set and expects to stay (hidden, say).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE createTemporary(const std::string& folder, const std::string& base, DWORD attributes,
                       std::string& temporary) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD code = ERROR_FILE_EXISTS;
    createWithFreeName(joinPath(folder, temporarySaveStem(base, thisSaveWriter())), temporary,
                       [&](const std::string& name, bool& exists) {
                           handle = CreateFileW(widePath(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_NEW, attributes, nullptr);
                           code = GetLastError();
                           exists = handle == INVALID_HANDLE_VALUE && code == ERROR_FILE_EXISTS;
                           return handle != INVALID_HANDLE_VALUE;
                       });
    if (handle == INVALID_HANDLE_VALUE) {
        SetLastError(code);
    }
    return handle;
}

bool writeAll(HANDLE handle, const char* data, std::size_t size) {
    while (size > 0) {
        // 8 MB at a time, so that a watch of the progress hears of a large file while it is
        // written.
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(size, 8u << 20));
        DWORD put = 0;
        if (!WriteFile(handle, data, ask, &put, nullptr)) {
            return false;
        }
        noteBytesWritten(put);
        data += put;
        size -= put;
    }
    return true;
}

// Small pieces (single records of an unsorted table) are gathered into larger writes: one
// WriteFile per record costs more than the copy.
bool writeAllPieces(HANDLE handle, std::span<const ByteRange> pieces) {
    constexpr std::size_t kGather = 1u << 20;
    std::vector<char> gathered;
    for (const ByteRange& piece : pieces) {
        const char* bytes = static_cast<const char*>(piece.data);
        if (piece.size >= kGather) {
            if (!writeAll(handle, gathered.data(), gathered.size()) ||
                !writeAll(handle, bytes, piece.size)) {
                return false;
            }
            gathered.clear();
            continue;
        }
        if (gathered.size() + piece.size > kGather) {
            if (!writeAll(handle, gathered.data(), gathered.size())) {
                return false;
            }
            gathered.clear();
        }
        if (gathered.capacity() < kGather) {
            gathered.reserve(kGather);
        }
        gathered.insert(gathered.end(), bytes, bytes + piece.size);
    }
    return writeAll(handle, gathered.data(), gathered.size());
}

// What tells the held file from another one put in its place, or from itself changed: the
// volume and the file's index on it, its size, its last write time and its change time. A
// program can set the last write time back (SetFileTime, a copy that keeps times), never the
// change time, which the system sets at every change of the contents or the attributes.
// Where the file system keeps no change time (it reads 0), the other marks remain.
std::optional<FileStamp> stampOf(HANDLE handle) {
    FileError error;
    OpenFile file;
    file.native = reinterpret_cast<std::intptr_t>(handle);
    const FileStamp stamp = fileStamp(file, error);
    return error ? std::nullopt : std::optional<FileStamp>(stamp);
}

// The file now at path, looked at without reading it and without keeping anyone out.
std::optional<FileStamp> stampAt(const std::string& path) {
    HANDLE handle = CreateFileW(widePath(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const std::optional<FileStamp> stamp = stampOf(handle);
    CloseHandle(handle);
    return stamp;
}

// One replace; held is the file as this program holds it open, or null.
class Win32Replace final : public ReplaceOperations {
  public:
    explicit Win32Replace(OpenFile* held) : held_(held) {}

    // A link whose target is replaced is replaced where the target lies; MoveFileEx over the
    // link itself replaces the link.
    ReplaceTarget targetOf(const std::string& path, LinkHandling links) override {
        ReplaceTarget target;
        target.path = links == LinkHandling::replaceTarget ? finalPathOf(path) : path;
        target.folder = folderOf(target.path);
        target.name = baseNameOf(target.path);
        return target;
    }

    // Where the held file cannot be looked at, the last look finds it changed.
    std::optional<FileStamp> heldStamp(FileError& /*error*/) override {
        return held_ ? stampOf(handleOf(*held_)) : std::nullopt;
    }

    // A folder's read-only attribute means nothing for the files in it.
    FolderLook lookAtFolder(const std::string& /*folder*/, FileError& /*error*/) override {
        return FolderLook::writable;
    }

    bool lookAtFile(const ReplaceTarget& target, ReplacedFile& file, FileError& error) override {
        old_ = GetFileAttributesW(widePath(target.path).c_str());
        if (old_ == INVALID_FILE_ATTRIBUTES) {
            return GetLastError() == ERROR_FILE_NOT_FOUND || failed(error);
        }
        file.kind = (old_ & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
                        ? ReplacedFile::Kind::inTheWay
                        : ReplacedFile::Kind::regular;
        file.readOnly = (old_ & FILE_ATTRIBUTE_READONLY) != 0;
        return true;
    }

    bool createTemporary(const ReplaceTarget& target, OpenFile& file, std::string& name,
                         FileError& error) override {
        const DWORD attributes = old_ != INVALID_FILE_ATTRIBUTES
                                     ? (old_ & kKeptAttributes) | FILE_ATTRIBUTE_NORMAL
                                     : FILE_ATTRIBUTE_NORMAL;
        HANDLE handle = velstrom::createTemporary(target.folder, target.name, attributes, name);
        file.native = reinterpret_cast<std::intptr_t>(handle);
        return handle != INVALID_HANDLE_VALUE || failed(error);
    }

    // The attributes came with the new file; its owner and permissions are the folder's.
    OwnerKept keepOwnerAndMode(OpenFile& /*file*/, FileError& /*error*/) override {
        return OwnerKept::kept;
    }

    void writingNewFile() override {}

    bool writePieces(OpenFile& file, std::span<const ByteRange> pieces, FileError& error) override {
        return writeAllPieces(handleOf(file), pieces) || failed(error);
    }

    bool flush(OpenFile& file, FileError& error) override {
        return FlushFileBuffers(handleOf(file)) || failed(error);
    }

    bool close(OpenFile& file, FileError& /*error*/) override {
        if (file.native != -1) {
            CloseHandle(handleOf(file));
        }
        file.native = -1;
        return true;
    }

    void remove(const std::string& name) override { DeleteFileW(widePath(name).c_str()); }

    void watchHeld() override {}

    // MoveFileEx fails on a file that is open (even one shared for deletion). The new file is
    // complete and flushed by then, so the gap is only the last look and the rename. Another
    // copy of the program that opened the file in it makes the rename fail (in use); one that
    // put a file of its own there is caught by the look.
    void letGoOfHeldBeforeRename() override {
        if (held_) {
            closeFile(*held_);
        }
    }

    bool stillAsExpected(const std::string& target, const FileStamp& expected) override {
        const std::optional<FileStamp> now = stampAt(target);
        return now && *now == expected;
    }

    bool swap(const std::string& /*temporary*/, const std::string& /*target*/) override {
        return false;
    }

    bool swappedOutAsExpected(const std::string& /*temporary*/,
                              const FileStamp& /*expected*/) override {
        return false;
    }

    bool rename(const std::string& temporary, const std::string& target,
                FileError& error) override {
        // WRITE_THROUGH: the call returns only once the rename itself is on the disk.
        if (MoveFileExW(widePath(temporary).c_str(), widePath(target).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD code = GetLastError();
        // A file that another program holds open cannot be replaced, and Windows says "access
        // denied" for that as for a file the user may not touch; only an open tells them apart.
        bool held = code == ERROR_SHARING_VIOLATION;
        if (code == ERROR_ACCESS_DENIED) {
            // An open that asks for no access at all is never refused for sharing.
            HANDLE probe = CreateFileW(widePath(target).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            held = probe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
            if (probe != INVALID_HANDLE_VALUE) {
                CloseHandle(probe);
            }
        }
        if (held) {
            markInUse(error);
        } else {
            error.reason = win32ErrorText(code);
        }
        return false;
    }

    // MOVEFILE_WRITE_THROUGH has put the rename on the disk.
    void flushFolder(const std::string& /*folder*/) override {}

  private:
    OpenFile* held_;
    DWORD old_ = INVALID_FILE_ATTRIBUTES;
};

} // namespace

bool replaceFileAtomically(const std::string& path, std::span<const ByteRange> pieces,
                           FileError& error, LinkHandling links) {
    Win32Replace ops(nullptr);
    return replaceFileBy(ops, nullptr, path, pieces, error, links, false);
}

bool replaceHeldFile(OpenFile& held, const std::string& path, std::span<const ByteRange> pieces,
                     FileError& error) {
    Win32Replace ops(&held);
    const bool replaced =
        replaceFileBy(ops, nullptr, path, pieces, error, LinkHandling::replaceTarget, true);
    closeFile(held);
    return replaced;
}

// Windows never writes a data file in place, but a folder shared with Linux may hold a backup
// of a save made there.
std::vector<std::string> unfinishedSaveBackups(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string base = baseNameOf(path);
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    HANDLE search =
        FindFirstFileW(widePath(joinPath(folder.empty() ? "." : folder, "*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        const std::string name = utf8Path(entry.cFileName);
        if (equalIgnoringCase(saveBackupTarget(name), base)) {
            found.push_back(joinPath(folder, name));
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace velstrom
