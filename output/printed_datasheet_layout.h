#pragma once
// What the printed datasheet puts on its page, as plain values: the texts of its lines with
// their fonts, and the arithmetic of its positions. printDatasheet draws these through the
// printer layer.

#include <string>
#include <string_view>
#include <vector>

#include "data/material_record.h"
#include "output/clock_text.h"

namespace velstrom {

enum class DatasheetFont { title, label, value, footer };

struct FontChoice {
    std::string_view face;
    int points = 0;
    int style = 0; // the printer layer's style bits
};

FontChoice fontChoice(DatasheetFont font);

// One run of text in one font; a line is its runs, drawn one after the other.
struct DatasheetRun {
    DatasheetFont font = DatasheetFont::value;
    std::string text;
    bool operator==(const DatasheetRun&) const = default;
};
using DatasheetLine = std::vector<DatasheetRun>;

inline constexpr std::string_view kDatasheetTitle = "Velstrom - Korvathen";
inline constexpr std::string_view kDatasheetJobName = "Velstrom Datasheet";
// As wide as every real footer in a fixed-pitch face, so the footer is centred before the
// clock is read.
inline constexpr std::string_view kFooterTemplate = "Datasheet printed at: 00:00:00 on: 00-00-0000";
inline constexpr int kBodyLineCount = 55;
inline constexpr int kNotesLineCount = 8;

// The 55 lines under the title, values at their full width.
std::vector<DatasheetLine> datasheetBodyLines(const MaterialRecord& record);
// The eight lines that the notes field gives, each without its indent.
std::vector<std::string> datasheetNotesLines(std::string_view notes);
std::string datasheetFooter(const ClockTexts& clock);

// numerator / denominator (denominator > 0) to the nearest integer, a half to the even one.
long long roundHalfToEven(long long numerator, long long denominator);

// Positions in printer pixels from the corner of the printable area. Inch distances use the
// horizontal resolution for both directions.
int centredX(int printableWidth, int textWidth);
int titleY(int pixelsPerInchX, int topMargin);
int bodyX(int pixelsPerInchX, int leftMargin);
inline constexpr int kBodyY = 350;
int footerY(int printableHeight);

} // namespace velstrom
