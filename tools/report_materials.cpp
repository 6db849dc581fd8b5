#include "tools/report_materials.h"

#include "platform/windows1252.h"
#include "tools/json_text.h"
#include "tools/property_number.h"

namespace velstrom::datatool {

std::string shownText(std::string_view field) {
    return windows1252ToUtf8(trimField(field.substr(0, field.find('\0'))));
}

std::string materialsJson(const std::vector<MaterialRecord>& records,
                          const ReportHeading& heading) {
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
    json += ",\"materials\":[";
    for (std::size_t r = 0; r < records.size(); ++r) {
        json += r == 0 ? "\n{\"fields\":[" : ",\n{\"fields\":[";
        for (int field = 0; field < kFieldCount; ++field) {
            if (field > 0) {
                json += ',';
            }
            appendJsonString(json, shownText(fieldBytes(records[r], field)));
        }
        std::string numbers;
        std::string ranges;
        for (int property = 0; property < kPropertyCount; ++property) {
            const char* separator = property > 0 ? "," : "";
            numbers += separator;
            ranges += separator;
            const std::string text =
                shownText(fieldBytes(records[r], kFirstPropertyField + property));
            const std::optional<double> value = propertyNumber(text);
            const std::optional<PropertyRange> range = propertyRange(text);
            if (value) {
                appendJsonNumber(numbers, *value);
            } else {
                numbers += "null";
            }
            if (range) {
                ranges += '[';
                appendJsonNumber(ranges, range->low);
                ranges += ',';
                appendJsonNumber(ranges, range->high);
                ranges += ']';
            } else {
                ranges += "null";
            }
        }
        json += "],\"numbers\":[" + numbers + "],\"ranges\":[" + ranges + "],\"family\":";
        const auto family = heading.families.find(shownText(fieldBytes(records[r], 0)));
        if (family == heading.families.end()) {
            json += "null";
        } else {
            appendJsonString(json, family->second);
        }
        json += "}";
    }
    json += "]}";
    return json;
}

} // namespace velstrom::datatool
