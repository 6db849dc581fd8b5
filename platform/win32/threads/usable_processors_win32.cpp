#include "platform/usable_processors.h"

#include <bit>

#include <windows.h>

namespace velstrom {

// A 32-bit process sees at most 32 processors of its group; more threads than that would gain
// nothing here anyway.
int usableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return std::popcount(static_cast<std::uintptr_t>(process));
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

std::uint64_t currentProcessId() {
    return GetCurrentProcessId();
}

} // namespace velstrom
