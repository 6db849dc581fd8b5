#include "output/html_page.h"

#include <array>
#include <string_view>

namespace velstrom {

namespace {

enum class End { longEnd, shortEnd };

// A line of the page: fixed text, then optionally a field at full width and closing text.
struct PageLine {
    std::string_view text;
    int field = -1; // index into the record's fields; -1 for none
    std::string_view closing;
    End end = End::shortEnd;
};

constexpr int kNoField = -1;
constexpr int kClockLine = -2; // the footer: the clock texts stand where a field would

constexpr std::array<PageLine, 47> kPageLines{{
    {"<html>", kNoField, "", End::longEnd},
    {"<head>", kNoField, "", End::longEnd},
    {"<title>Velstrom - Korvathen</title>", kNoField, "", End::longEnd},
    {"</head>", kNoField, "", End::longEnd},
    {"<body>", kNoField, "", End::longEnd},
    {"  ", kNoField, "", End::longEnd},
    {"<h2><font color=blue><u>", kNoField, "", End::shortEnd},
    {"Datasheet for ", 0, "", End::longEnd},
    {"</u></font></h2>", kNoField, "", End::longEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Composition: </b>", 1, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Cost Factor (relative): </b>", 2, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Young's Modulus (GPa): </b>", 3, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Density (kg/m3): </b>", 4, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Yield Strength (MPa): </b>", 5, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Tensile Strength (MPa): </b>", 6, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Electrical Conductivity (S/m): </b>", 7, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Thermal Conductivity (W/mK): </b>", 8, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Melting Point (deg.C): </b>", 9, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Natural Form: </b>", 10, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Appearance: </b>", 11, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Everyday Examples: </b>", 12, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Notable Properties: </b>", 13, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Engineering Applications: </b>", 14, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Processes and Techniques: </b>", 15, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Also see: </b>", 16, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Notes: </b>", 17, "</p>", End::shortEnd},
    {"<p>", kNoField, "", End::shortEnd},
    {"<b>Datasheet saved as HTML at </b>", kClockLine, "</p>", End::shortEnd},
    {"</body>", kNoField, "", End::longEnd},
    {"</html>", kNoField, "", End::longEnd},
}};

constexpr std::string_view kClockJoint = " on ";

std::string_view endBytes(End end) {
    return end == End::longEnd ? std::string_view(kLongLineEnd) : std::string_view(kShortLineEnd);
}

// A class file is written by many hands and its pages opened by many: a field must never
// become markup that the browser runs or loads. Every other byte is copied as it stands.
void appendAsText(std::string& page, std::string_view field) {
    std::size_t from = 0;
    while (from < field.size()) {
        const std::size_t markup = field.find_first_of("&<>", from);
        page.append(field.substr(from, markup - from));
        if (markup == std::string_view::npos) {
            break;
        }
        page += field[markup] == '&' ? "&amp;" : field[markup] == '<' ? "&lt;" : "&gt;";
        from = markup + 1;
    }
}

} // namespace

std::string htmlDatasheetPage(const MaterialRecord& record, const ClockTexts& clock) {
    std::string page;
    page.reserve(htmlDatasheetLength());
    for (const PageLine& line : kPageLines) {
        page += line.text;
        if (line.field == kClockLine) {
            page += clock.time;
            page += kClockJoint;
            page += clock.date;
        } else if (line.field != kNoField) {
            appendAsText(page, fieldBytes(record, line.field));
        }
        page += line.closing;
        page += endBytes(line.end);
    }
    return page;
}

std::size_t htmlDatasheetLength() {
    std::size_t length = kRecordSize + 8 + kClockJoint.size() + 10;
    for (const PageLine& line : kPageLines) {
        length += line.text.size() + line.closing.size() + endBytes(line.end).size();
    }
    return length;
}

} // namespace velstrom
