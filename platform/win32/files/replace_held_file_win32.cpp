#include "platform/file_access.h"
#include "platform/win32/files/replacement_win32.h"
#include "platform/win32/files/wide_path_win32.h"

#include <windows.h>

namespace velstrom {

namespace {

// What tells the held file from another one put in its place, or from itself changed: the
// volume and the file's index on it, its size, its last write time and its change time. A
// program can set the last write time back (SetFileTime, a copy that keeps times), never the
// change time, which the system sets at every change of the contents or the attributes.
// Where the file system keeps no change time (it reads 0), the other marks remain.
struct FileIdentity {
    FileStamp stamp;
    bool known = false;
};

FileIdentity identityOf(HANDLE handle) {
    FileIdentity identity;
    FileError error;
    OpenFile file;
    file.native = reinterpret_cast<std::intptr_t>(handle);
    identity.stamp = fileStamp(file, error);
    identity.known = !error;
    return identity;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.stamp == b.stamp;
}

// The file now at path, looked at without reading it and without keeping anyone out.
FileIdentity identityAt(const std::string& path) {
    HANDLE handle = CreateFileW(widePath(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    const FileIdentity identity = identityOf(handle);
    CloseHandle(handle);
    return identity;
}

} // namespace

// MoveFileEx fails on a file that is open (even one shared for deletion), so the held file
// must be closed before the rename. The new file is complete and flushed by then, so the gap
// is only the check and the rename. Another copy of the program that opened the file in it
// makes the rename fail (in use); one that put a file of its own there is caught by the check.
bool replaceHeldFile(OpenFile& held, const std::string& path, std::span<const ByteRange> pieces,
                     FileError& error) {
    const std::string target = finalPathOf(path);
    const FileIdentity before = identityOf(reinterpret_cast<HANDLE>(held.native));
    std::string temporary;
    if (!prepareReplacement(target, pieces, temporary, error)) {
        closeFile(held);
        return false;
    }
    // Nobody can write the held file, but the check costs nothing beside the one that follows.
    if (!sameFile(before, identityOf(reinterpret_cast<HANDLE>(held.native)))) {
        closeFile(held);
        DeleteFileW(widePath(temporary).c_str());
        error.reason = "another program changed it or put another file in its place";
        error.replaced = true;
        return false;
    }
    closeFile(held);
    // The moment at risk: the file is let go, and only this look stands before the rename.
    if (const auto& hook = fileAccessTestHooks().lastLook) {
        hook(target);
    }
    if (!sameFile(before, identityAt(target))) {
        DeleteFileW(widePath(temporary).c_str());
        error.reason = "another program changed it or put another file in its place";
        error.replaced = true;
        return false;
    }
    return commitReplacement(temporary, target, error);
}

} // namespace velstrom
