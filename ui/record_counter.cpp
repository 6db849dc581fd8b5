#include "ui/record_counter.h"

#include <algorithm>
#include <string>

#include "ui/main_window.h"

namespace velstrom {

namespace {

// The designed places, in dialog units: the counter's right edge stays where it is.
constexpr int kCounterRight = 366 + 25;
constexpr int kCounterY = 4;
constexpr int kCounterWidth = 25;
constexpr int kCounterHeight = 10;
constexpr int kLabelGap = 3; // between the label's right edge and the counter
constexpr int kLabelY = 5;
constexpr int kLabelWidth = 60;
constexpr int kLabelHeight = 8;
// The sunken frame on either side of the text, with a pixel of air.
constexpr int kFrameAndMargins = 2;
constexpr const char* kWidestText = "9999999 / 9999999";

} // namespace

void showRecordCounter(DialogHandle mainWindow, int index, int count) {
    const std::string text = std::to_string(index) + " / " + std::to_string(count);
    setText(mainWindow, mainWindowId::counter, text);
    const int widest = textWidth(mainWindow, mainWindowId::counter, kWidestText) + kFrameAndMargins;
    const int needed = textWidth(mainWindow, mainWindowId::counter, text) + kFrameAndMargins;
    const int width = std::clamp(needed, kCounterWidth, std::max(kCounterWidth, widest));
    const int x = kCounterRight - width;
    moveControl(mainWindow, mainWindowId::counter, x, kCounterY, width, kCounterHeight);
    moveControl(mainWindow, mainWindowId::counterLabel, x - kLabelGap - kLabelWidth, kLabelY,
                kLabelWidth, kLabelHeight);
}

} // namespace velstrom
