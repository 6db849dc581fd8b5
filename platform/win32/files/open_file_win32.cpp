// The data file held open with no sharing (every other open of it fails), read and written at
// offsets.

#include <algorithm>

#include "platform/file_access.h"
#include "platform/file_access_rules.h"
#include "platform/native_file_transfers.h"
#include "platform/win32/files/held_mark_win32.h"
#include "platform/win32/files/wide_path_win32.h"
#include "platform/win32/files/win32_error.h"

#include <windows.h>

namespace velstrom {

namespace {

HANDLE handleOf(const OpenFile& file) {
    return reinterpret_cast<HANDLE>(file.native);
}

void fail(FileError& error, DWORD code) {
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
        markInUse(error);
    } else {
        error.reason = win32ErrorText(code);
    }
}

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kLargestTransfer = 1u << 30;

// NUL, CON, COM1 and their like name a device in every folder, even with an extension on
// older systems; the full path of such a name is the device's.
bool isDeviceName(const std::string& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(widePath(path).c_str(), MAX_PATH, full, nullptr);
    return length >= 4 && length < MAX_PATH && full[0] == L'\\' && full[1] == L'\\' &&
           full[2] == L'.' && full[3] == L'\\';
}

// Splits the offset into the two 32-bit halves Windows wants: 5368709120 (5 GB) becomes OffsetHigh
// 1 and Offset 1073741824.
OVERLAPPED at(std::int64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return position;
}

} // namespace

OpenFile openUnshared(const std::string& path, FileError& error, MissingFile missing) {
    OpenFile file;
    const std::wstring wide = widePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (isDeviceName(path) ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))) {
        error.reason = kNotRegularFile;
        return file;
    }
    // An administrator may write any file (so may Wine run as root); the user's "read-only" is
    // the attribute.
    const bool readOnly =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    // No sharing at all: while the program holds the file, every other open of it fails, in
    // this process as in another copy of the program.
    HANDLE handle = INVALID_HANDLE_VALUE;
    const DWORD disposition = missing == MissingFile::create ? OPEN_ALWAYS : OPEN_EXISTING;
    if (!readOnly) {
        handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        file.writable = true;
    }
    if (readOnly || (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)) {
        // Or a folder or medium the user may not write to.
        handle = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        file.writable = false;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error.missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        fail(error, code);
        return OpenFile{};
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        error.reason = kNotRegularFile;
        return OpenFile{};
    }
    markHeld(handle);
    file.native = reinterpret_cast<std::intptr_t>(handle);
    return file;
}

std::int64_t fileLength(const OpenFile& file, FileError& error) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handleOf(file), &size)) {
        fail(error, GetLastError());
        return 0;
    }
    return size.QuadPart;
}

std::int64_t readOnce(const OpenFile& file, std::int64_t offset, void* buffer, std::size_t size,
                      FileError& error) {
    const auto ask = static_cast<DWORD>(std::min(size, kLargestTransfer));
    OVERLAPPED position = at(offset);
    DWORD got = 0;
    if (!ReadFile(handleOf(file), buffer, ask, &got, &position)) {
        const DWORD code = GetLastError();
        if (code != ERROR_HANDLE_EOF) {
            fail(error, code);
            return -1;
        }
        return 0;
    }
    return got;
}

std::int64_t writeOnce(const OpenFile& file, std::int64_t offset, const void* data,
                       std::size_t size, FileError& error) {
    const auto ask = static_cast<DWORD>(std::min(size, kLargestTransfer));
    OVERLAPPED position = at(offset);
    DWORD put = 0;
    if (!WriteFile(handleOf(file), data, ask, &put, &position)) {
        fail(error, GetLastError());
        return -1;
    }
    return put;
}

bool cutOnce(const OpenFile& file, std::int64_t length, FileError& error) {
    LARGE_INTEGER position;
    position.QuadPart = length;
    if (!SetFilePointerEx(handleOf(file), position, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handleOf(file))) {
        fail(error, GetLastError());
        return false;
    }
    return true;
}

void closeFile(OpenFile& file) {
    if (file.native != -1) {
        unmarkHeld(handleOf(file));
        CloseHandle(handleOf(file));
    }
    file.native = -1;
    file.writable = false;
}

namespace {

// FILETIME counts 100 ns ticks since 1601.
std::int64_t nanosecondsSince1970(std::int64_t ticks) {
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
    return (ticks - kTicksFrom1601To1970) * 100;
}

} // namespace

FileStamp fileStamp(const OpenFile& file, FileError& error) {
    HANDLE handle = reinterpret_cast<HANDLE>(file.native);
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO times;
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times)) {
        error.reason = win32ErrorText(GetLastError());
        return {};
    }
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.fileNumber = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.length = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedTime = nanosecondsSince1970(times.LastWriteTime.QuadPart);
    stamp.changeTime = nanosecondsSince1970(times.ChangeTime.QuadPart);
    return stamp;
}

} // namespace velstrom
