#include "platform/local_clock.h"

namespace velstrom {

bool localTimeOf(std::time_t moment, std::tm& local) {
    return localtime_r(&moment, &local) != nullptr;
}

} // namespace velstrom
