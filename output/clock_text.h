#pragma once
// The time and date texts of the datasheets' footers, from the local wall clock.

#include <ctime>
#include <string>

namespace velstrom {

struct ClockTexts {
    std::string time; // hh:mm:ss, 24-hour
    std::string date; // mm-dd-yyyy
};

// One reading of the local clock, giving both texts.
ClockTexts readClockTexts();
ClockTexts clockTextsOf(const std::tm& local);

} // namespace velstrom
