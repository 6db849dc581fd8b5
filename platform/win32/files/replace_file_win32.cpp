#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/file_access.h"
#include "platform/temporary_save_name.h"
#include "platform/win32/files/path_parts_win32.h"
#include "platform/win32/files/replacement_win32.h"
#include "platform/win32/files/wide_path_win32.h"
#include "platform/win32/files/win32_error.h"
#include "platform/write_progress.h"

#include <windows.h>

namespace velstrom {

namespace {

void removeLeftovers(const std::string& folder, const std::string& base) {
    removeAbandonedTemporaries(folder, [&](std::string_view target) { return target == base; });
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
bool writePieces(HANDLE handle, std::span<const ByteRange> pieces) {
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

} // namespace

bool prepareReplacement(const std::string& path, std::span<const ByteRange> pieces,
                        std::string& temporary, FileError& error) {
    const std::string folder = folderOf(path);
    const std::string base = baseNameOf(path);

    const DWORD old = GetFileAttributesW(widePath(path).c_str());
    if (old == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND) {
        error.reason = win32ErrorText(GetLastError());
        return false;
    }
    const bool exists = old != INVALID_FILE_ATTRIBUTES;
    if (exists && (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        error.reason = "a folder or device of that name is in the way";
        return false;
    }
    // MoveFileEx would refuse it too, but only after the whole file was written.
    if (exists && (old & FILE_ATTRIBUTE_READONLY)) {
        error.reason = "the file is read-only";
        return false;
    }

    removeLeftovers(folder, base);
    HANDLE handle = createTemporary(folder, base,
                                    exists ? (old & kKeptAttributes) | FILE_ATTRIBUTE_NORMAL
                                           : FILE_ATTRIBUTE_NORMAL,
                                    temporary);
    if (handle == INVALID_HANDLE_VALUE) {
        error.reason = win32ErrorText(GetLastError());
        return false;
    }
    if (!writePieces(handle, pieces) || !FlushFileBuffers(handle)) {
        error.reason = win32ErrorText(GetLastError());
        CloseHandle(handle);
        DeleteFileW(widePath(temporary).c_str());
        return false;
    }
    CloseHandle(handle);
    return true;
}

bool commitReplacement(const std::string& temporary, const std::string& path, FileError& error) {
    // WRITE_THROUGH: the call returns only once the rename itself is on the disk.
    if (MoveFileExW(widePath(temporary).c_str(), widePath(path).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    const DWORD code = GetLastError();
    DeleteFileW(widePath(temporary).c_str());
    // A file that another program holds open cannot be replaced, and Windows says "access
    // denied" for that as for a file the user may not touch; only an open tells them apart.
    bool held = code == ERROR_SHARING_VIOLATION;
    if (code == ERROR_ACCESS_DENIED) {
        // An open that asks for no access at all is never refused for sharing.
        HANDLE probe = CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        held = probe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
        if (probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe);
        }
    }
    if (held) {
        error.reason = "the file is in use by another program";
        error.inUse = true;
    } else {
        error.reason = win32ErrorText(code);
    }
    return false;
}

// A link whose target is replaced is replaced where the target lies; MoveFileEx over the link
// itself replaces the link.
bool replaceFileAtomically(const std::string& path, std::span<const ByteRange> pieces,
                           FileError& error, LinkHandling links) {
    const std::string target = links == LinkHandling::replaceTarget ? finalPathOf(path) : path;
    std::string temporary;
    return prepareReplacement(target, pieces, temporary, error) &&
           commitReplacement(temporary, target, error);
}

} // namespace velstrom
