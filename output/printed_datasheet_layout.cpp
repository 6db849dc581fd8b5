#include "output/printed_datasheet_layout.h"

#include <cstddef>

namespace velstrom {

namespace {

constexpr std::string_view kBlank = "   ";
constexpr std::string_view kIndent = "          ";

DatasheetLine blank() {
    return {{DatasheetFont::value, std::string(kBlank)}};
}

DatasheetLine labelled(std::string_view label, std::string_view value) {
    return {{DatasheetFont::label, std::string(label)}, {DatasheetFont::value, std::string(value)}};
}

DatasheetLine labelAlone(std::string_view label) {
    return {{DatasheetFont::label, std::string(label)}};
}

DatasheetLine indented(std::string_view value) {
    return {{DatasheetFont::value, std::string(kIndent) + std::string(value)}};
}

std::string_view field(const char* bytes, std::size_t width) {
    return {bytes, width};
}

template <std::size_t N> std::string_view field(const char (&bytes)[N]) {
    return field(bytes, N);
}

} // namespace

FontChoice fontChoice(DatasheetFont font) {
    switch (font) {
    case DatasheetFont::title:
        return {"Courier New", 16, 3};
    case DatasheetFont::label:
        return {"Courier New", 10, 1};
    case DatasheetFont::value:
        return {"Courier New", 10, 0};
    case DatasheetFont::footer:
        return {"Courier New", 10, 2};
    }
    return {"Courier New", 10, 0};
}

std::vector<std::string> datasheetNotesLines(std::string_view notes) {
    std::vector<std::string> lines;
    std::string_view rest = notes;
    for (int i = 0; i < kNotesLineCount; ++i) {
        // A line ends at a carriage return, but the next one starts after a line feed: a
        // lone CR ends the notes, a lone LF does not split them.
        lines.emplace_back(rest.substr(0, rest.find('\r')));
        const std::size_t feed = rest.find('\n');
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
    }
    return lines;
}

std::vector<DatasheetLine> datasheetBodyLines(const MaterialRecord& r) {
    std::vector<DatasheetLine> lines;
    lines.reserve(kBodyLineCount);
    const auto blanks = [&lines](int count) {
        for (int i = 0; i < count; ++i) {
            lines.push_back(blank());
        }
    };
    const auto property = [&](std::string_view label, std::string_view value) {
        lines.push_back(labelled(label, value));
        blanks(1);
    };
    const auto described = [&](std::string_view label, std::string_view value) {
        lines.push_back(labelAlone(label));
        lines.push_back(indented(value));
        blanks(1);
    };

    blanks(3);
    property("   Datasheet for:  ", field(r.materialName));
    property("   Composition:  ", field(r.composition));
    property("   Cost Factor (relative):  ", field(r.costFactor));
    property("   Young's Modulus (GPa):  ", field(r.youngsModulus));
    property("   Density (kg/m3):  ", field(r.density));
    property("   Yield Strength (MPa):  ", field(r.yieldStrength));
    property("   Tensile Strength (MPa):  ", field(r.tensileStrength));
    property("   Electrical Conductivity (S/m):  ", field(r.electricalConductivity));
    property("   Thermal Conductivity (W/mK):  ", field(r.thermalConductivity));
    lines.push_back(labelled("   Melting Point (deg.C):  ", field(r.meltingPoint)));
    blanks(3);
    described("   Natural Form:  ", field(r.naturalForm));
    described("   Appearance:  ", field(r.appearance));
    described("   Everyday Examples:  ", field(r.everydayExamples));
    described("   Notable Properties:  ", field(r.notableProperties));
    described("   Engineering Applications:  ", field(r.engineeringApplications));
    described("   Processes and Techniques:  ", field(r.processesAndTechniques));
    described("   Also see:  ", field(r.alsoSee));
    lines.push_back(labelAlone("   Notes:  "));
    for (const std::string& line : datasheetNotesLines(field(r.notes))) {
        lines.push_back(indented(line));
    }
    return lines;
}

std::string datasheetFooter(const ClockTexts& clock) {
    return "Datasheet printed at: " + clock.time + " on: " + clock.date;
}

long long roundHalfToEven(long long numerator, long long denominator) {
    long long quotient = numerator / denominator;
    long long remainder = numerator % denominator;
    if (remainder < 0) { // make it a floor division
        --quotient;
        remainder += denominator;
    }
    const long long twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

int centredX(int printableWidth, int textWidth) {
    return static_cast<int>(roundHalfToEven(static_cast<long long>(printableWidth) - textWidth, 2));
}

// 0.4 and 0.8 inch, exactly: tenths of an inch times the resolution, over ten.
int titleY(int pixelsPerInchX, int topMargin) {
    return 150 + static_cast<int>(roundHalfToEven(4LL * pixelsPerInchX - 10LL * topMargin, 10));
}

int bodyX(int pixelsPerInchX, int leftMargin) {
    return static_cast<int>(roundHalfToEven(8LL * pixelsPerInchX - 10LL * leftMargin, 10));
}

int footerY(int printableHeight) {
    return printableHeight - 200;
}

} // namespace velstrom
