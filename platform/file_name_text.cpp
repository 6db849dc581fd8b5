#include "platform/file_access.h"
#include "platform/windows1252.h"

namespace velstrom {

std::string textOfFileName(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    std::size_t position = 0;
    while (position < name.size()) {
        const std::optional<char32_t> character = nextUtf8(name, position);
        if (!character) {
            text += name[position++];
            continue;
        }
        const std::optional<unsigned char> byte = unicodeToWindows1252(*character);
        text += byte ? static_cast<char>(*byte) : '?';
    }
    return text;
}

} // namespace velstrom
