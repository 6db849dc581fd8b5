/*
 * Turns an open handle into a FileStamp through two queries, and gives an empty stamp with
 * error.reason set when either fails.
 */
#include "platform/file_access.h"
#include "platform/win32/files/win32_error.h"

#include <windows.h>

namespace velstrom {

namespace {

// FILETIME counts 100 ns ticks since 1601.
std::int64_t nanosecondsSince1970(std::int64_t ticks) {
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
    // 116444736010000000 ticks lie 10000000 past 1970, which gives 1000000000 ns, one second.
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
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    stamp.fileNumber = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.length = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedTime = nanosecondsSince1970(times.LastWriteTime.QuadPart);
    // Only FILE_BASIC_INFO carries a change time, hence the second query.
    stamp.changeTime = nanosecondsSince1970(times.ChangeTime.QuadPart);
    return stamp;
}

} // namespace velstrom
