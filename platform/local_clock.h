#pragma once
// The local time of a moment, in the user's time zone.

#include <ctime>

namespace velstrom {

// False when the moment cannot be shown in local time.
bool localTimeOf(std::time_t moment, std::tm& local);

} // namespace velstrom
