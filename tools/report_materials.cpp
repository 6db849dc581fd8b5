#include "tools/report_materials.h"

#include <array>
#include <cstring>
#include <optional>

#include "platform/windows1252.h"
#include "tools/json_text.h"
#include "tools/property_number.h"

namespace velstrom::datatool {
namespace {

std::string_view shownBytes(std::string_view field) {
    return trimField(field.substr(0, field.find('\0')));
}

// Each byte of a field as it stands in a JSON string: its character in UTF-8, or the escape
// that appendJsonString gives it. A page of 100,000 materials holds 166 MB of fields; a byte
// that stands for itself is copied with its neighbours in one go.
struct JsonBytes {
    std::array<std::string, 256> text;
    std::array<bool, 256> plain{};

    JsonBytes() {
        for (int byte = 0; byte < 256; ++byte) {
            std::string quoted;
            appendJsonString(quoted, windows1252ToUtf8(std::string(1, static_cast<char>(byte))));
            text[static_cast<std::size_t>(byte)] = quoted.substr(1, quoted.size() - 2);
            plain[static_cast<std::size_t>(byte)] =
                text[static_cast<std::size_t>(byte)] == std::string(1, static_cast<char>(byte));
        }
    }
};

const JsonBytes& jsonBytes() {
    static const JsonBytes table;
    return table;
}

void appendFieldJson(std::string& out, std::string_view field) {
    const JsonBytes& table = jsonBytes();
    const std::string_view shown = shownBytes(field);
    out += '"';
    std::size_t at = 0;
    while (at < shown.size()) {
        std::size_t run = at;
        while (run < shown.size() && table.plain[static_cast<unsigned char>(shown[run])]) {
            ++run;
        }
        out.append(shown.data() + at, run - at);
        if (run < shown.size()) {
            out += table.text[static_cast<unsigned char>(shown[run])];
            ++run;
        }
        at = run;
    }
    out += '"';
}

} // namespace

std::string shownText(std::string_view field) {
    return windows1252ToUtf8(shownBytes(field));
}

std::string materialsJsonHead(const ReportHeading& heading) {
    std::string json = "{\"source\":";
    appendJsonString(json, heading.source);
    json += ",\"written\":";
    appendJsonString(json, heading.written);
    json += ",\"families\":";
    if (heading.familiesSource.empty()) {
        json += "null";
    } else {
        appendJsonString(json, heading.familiesSource);
    }
    json += ",\"leftOut\":" + std::to_string(heading.leftOut);
    if (!heading.selection.empty()) {
        json += ",\"selection\":";
        appendJsonString(json, heading.selection);
    }
    json += ",\"materials\":[";
    return json;
}

void appendMaterialJson(std::string& out, const MaterialRecord& record,
                        const ReportHeading& heading, bool firstOfList) {
    out += firstOfList ? "\n{\"fields\":[" : ",\n{\"fields\":[";
    for (int field = 0; field < kFieldCount; ++field) {
        if (field > 0) {
            out += ',';
        }
        appendFieldJson(out, fieldBytes(record, field));
    }
    std::array<std::optional<double>, kPropertyCount> values;
    std::array<std::optional<PropertyRange>, kPropertyCount> ranges;
    for (int property = 0; property < kPropertyCount; ++property) {
        const std::string text = shownText(fieldBytes(record, kFirstPropertyField + property));
        values[static_cast<std::size_t>(property)] = propertyNumber(text);
        ranges[static_cast<std::size_t>(property)] = propertyRange(text);
    }
    out += "],\"numbers\":[";
    for (std::size_t property = 0; property < values.size(); ++property) {
        if (property > 0) {
            out += ',';
        }
        if (values[property]) {
            appendJsonNumber(out, *values[property]);
        } else {
            out += "null";
        }
    }
    out += "],\"ranges\":[";
    for (std::size_t property = 0; property < ranges.size(); ++property) {
        if (property > 0) {
            out += ',';
        }
        if (ranges[property]) {
            out += '[';
            appendJsonNumber(out, ranges[property]->low);
            out += ',';
            appendJsonNumber(out, ranges[property]->high);
            out += ']';
        } else {
            out += "null";
        }
    }
    out += "],\"family\":";
    const auto family = heading.families.empty()
                            ? heading.families.end()
                            : heading.families.find(shownText(fieldBytes(record, 0)));
    if (family == heading.families.end()) {
        out += "null";
    } else {
        appendJsonString(out, family->second);
    }
    out += '}';
}

std::string materialsJson(const std::vector<MaterialRecord>& records,
                          const ReportHeading& heading) {
    std::string json = materialsJsonHead(heading);
    for (std::size_t r = 0; r < records.size(); ++r) {
        appendMaterialJson(json, records[r], heading, r == 0);
    }
    json += kMaterialsJsonTail;
    return json;
}

} // namespace velstrom::datatool
