#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>

#include "output/clock_text.h"

namespace velstrom {
namespace {

std::tm localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    return local;
}

TEST(ClockTexts, GiveTwentyFourHourTimeAndMonthDayYearDate) {
    struct Case {
        std::tm local;
        const char* time;
        const char* date;
    };
    const Case cases[] = {
        {localTime(2026, 3, 7, 14, 5, 9), "14:05:09", "03-07-2026"},
        {localTime(2026, 3, 8, 0, 0, 0), "00:00:00", "03-08-2026"},
        {localTime(2025, 12, 31, 23, 59, 59), "23:59:59", "12-31-2025"},
        {localTime(2026, 1, 1, 12, 0, 0), "12:00:00", "01-01-2026"},
        {localTime(999, 10, 9, 1, 2, 3), "01:02:03", "10-09-0999"},
        // A leap second keeps the width.
        {localTime(2016, 12, 31, 23, 59, 60), "23:59:60", "12-31-2016"},
    };
    for (const Case& c : cases) {
        const ClockTexts texts = clockTextsOf(c.local);
        EXPECT_EQ(texts.time, c.time);
        EXPECT_EQ(texts.date, c.date);
    }
}

TEST(ClockTexts, KeepTheirWidthsForValuesOutOfRange) {
    const ClockTexts texts = clockTextsOf(localTime(12026, 3, 7, 114, -5, 9));
    EXPECT_EQ(texts.time.size(), 8u);
    EXPECT_EQ(texts.date.size(), 10u);
}

bool hasShape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digitWanted = shape[i] == '9';
        if (digitWanted ? !std::isdigit(static_cast<unsigned char>(text[i]))
                        : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

TEST(ClockTexts, ReadFromTheLocalClockHaveTheFixedShapes) {
    const ClockTexts texts = readClockTexts();
    EXPECT_TRUE(hasShape(texts.time, "99:99:99")) << texts.time;
    EXPECT_TRUE(hasShape(texts.date, "99-99-9999")) << texts.date;
    EXPECT_LE(std::stoi(texts.time.substr(0, 2)), 23);
    EXPECT_GE(std::stoi(texts.date.substr(6)), 2024);
}

} // namespace
} // namespace velstrom
