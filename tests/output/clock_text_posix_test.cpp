#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "output/clock_text.h"

// The time zone set through TZ in the POSIX form: Linux only.

namespace velstrom {
namespace {

// Zones 26 hours apart: the hours read from the local clock differ whatever the moment.
TEST(ClockTexts, FollowTheLocalTimeZone) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "<+14>-14", 1);
    tzset();
    const ClockTexts ahead = readClockTexts();
    setenv("TZ", "<-12>+12", 1);
    tzset();
    const ClockTexts behind = readClockTexts();
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_NE(ahead.time.substr(0, 2), behind.time.substr(0, 2));
    EXPECT_NE(ahead.date, behind.date);
}

} // namespace
} // namespace velstrom
