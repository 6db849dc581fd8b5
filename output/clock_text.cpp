#include "output/clock_text.h"

#include <cstdlib>

#include "platform/local_clock.h"

namespace velstrom {

namespace {

// The last `digits` decimal digits of value, zero-padded: a value out of its range (a leap
// second is 60, a hand-made tm may hold anything) still gives a text of the fixed width, so
// that every datasheet keeps its length.
std::string fixedDigits(long long value, int digits) {
    unsigned long long rest = static_cast<unsigned long long>(value < 0 ? -value : value);
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return text;
}

} // namespace

ClockTexts clockTextsOf(const std::tm& local) {
    ClockTexts texts;
    texts.time = fixedDigits(local.tm_hour, 2) + ':' + fixedDigits(local.tm_min, 2) + ':' +
                 fixedDigits(local.tm_sec, 2);
    texts.date = fixedDigits(local.tm_mon + 1LL, 2) + '-' + fixedDigits(local.tm_mday, 2) + '-' +
                 fixedDigits(local.tm_year + 1900LL, 4);
    return texts;
}

ClockTexts readClockTexts() {
    // One reading serves both texts, so that a save just before midnight cannot pair the old
    // day's time with the new day's date.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const bool converted = localTimeOf(now, local);
    if (now == static_cast<std::time_t>(-1) || !converted) {
        // No clock to read: the texts keep their widths and say plainly that the time is unknown.
        return ClockTexts{"00:00:00", "00-00-0000"};
    }
    return clockTextsOf(local);
}

} // namespace velstrom
