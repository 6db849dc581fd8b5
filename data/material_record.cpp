/*
 * Reads and replaces record fields through the offsets and widths in kFieldLayout, and pads or
 * trims their text. The field index is not checked: it must be 0 to 17.
 */
#include "data/material_record.h"

#include <algorithm>
#include <cstring>

namespace velstrom {

// The view points into the record, so it must not outlive it.
std::string_view fieldBytes(const MaterialRecord& record, int field) {
    const FieldLayout& layout = kFieldLayout[static_cast<std::size_t>(field)];
    return {reinterpret_cast<const char*>(&record) + layout.offset, layout.width};
}

void setField(MaterialRecord& record, int field, std::string_view text) {
    const FieldLayout& layout = kFieldLayout[static_cast<std::size_t>(field)];
    char* destination = reinterpret_cast<char*>(&record) + layout.offset;
    const std::size_t kept = std::min(text.size(), layout.width);
    std::memcpy(destination, text.data(), kept);
    std::memset(destination + kept, ' ', layout.width - kept);
}

std::string padField(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

std::string_view trimField(std::string_view field) {
    // NUL bytes are kept: a blank slot's field comes back at full width, not empty.
    const std::size_t end = field.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : field.substr(0, end + 1);
}

} // namespace velstrom
