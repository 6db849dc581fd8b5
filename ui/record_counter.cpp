/*
 * Shows the record position as text and speaks it in words. Each call works out the layout afresh
 * from the designed places, not the present ones, so the counter shrinks back when the numbers do.
 * The spoken form reads the shared ProgramState, so table and recordOnView must be up to date
 * before tellRecordOnView runs.
 */
#include "ui/record_counter.h"

#include <algorithm>
#include <string>

#include "data/material_record.h"
#include "ui/main_window.h"
#include "ui/program_state.h"

namespace velstrom {

namespace {

// The sunken frame on either side of the text, with a pixel of air.
constexpr int kFrameAndMargins = 2;
constexpr const char* kWidestText = "9999999 / 9999999";

} // namespace

void showRecordCounter(DialogHandle mainWindow, int index, int count) {
    // The designed places: the counter's right edge stays where it is.
    const ControlPlace counter = designedPlace(mainWindowId::counter);
    const ControlPlace label = designedPlace(mainWindowId::counterLabel);
    const int right = counter.x + counter.width;
    const int labelGap = counter.x - (label.x + label.width);
    const std::string text = std::to_string(index) + " / " + std::to_string(count);
    setText(mainWindow, mainWindowId::counter, text);
    const int widest = textWidth(mainWindow, mainWindowId::counter, kWidestText) + kFrameAndMargins;
    const int needed = textWidth(mainWindow, mainWindowId::counter, text) + kFrameAndMargins;
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // With a designed width of 40 and widest 70, needed 52 gives 52 and moves x 12 left; needed 90
    // gives 70.
    const int width = std::clamp(needed, counter.width, std::max(counter.width, widest));
    const int x = right - width;
    moveControl(mainWindow, mainWindowId::counter, x, counter.y, width, counter.height);
    moveControl(mainWindow, mainWindowId::counterLabel, x - labelGap - label.width, label.y,
                label.width, label.height);
}

std::string recordInWords(int index, int count, std::string_view name) {
    if (count < 1) {
        return "No records";
    }
    std::string words = "Record " + std::to_string(index) + " of " + std::to_string(count);
    if (!name.empty()) {
        words += ": ";
        words += name;
    }
    return words;
}

void tellRecordOnView(DialogHandle mainWindow) {
    const ProgramState& state = program();
    // Field 0 is the Material Name; if trimming leaves it empty, the words end after the count.
    const std::string_view name = trimField(fieldBytes(state.recordOnView, 0));
    announce(mainWindow, mainWindowId::counter,
             recordInWords(state.table.currentIndex, state.table.count, name));
}

} // namespace velstrom
