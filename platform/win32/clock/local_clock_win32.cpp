#include "platform/local_clock.h"

namespace velstrom {

// The C runtime's localtime_s follows the system's time zone (and TZ, where set).
bool localTimeOf(std::time_t moment, std::tm& local) {
    return localtime_s(&local, &moment) == 0;
}

} // namespace velstrom
