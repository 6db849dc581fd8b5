#include "platform/file_access.h"

#include <windows.h>

namespace velstrom {

// The A functions take names in the ANSI code page, which is Windows-1252 only on Western
// systems; through UTF-16 the name comes out right on every system whose code page has the
// characters.
std::string fileSystemNameOfUtf8(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (wide <= 0) {
        return std::string(utf8);
    }
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), wide);
    // No best fit: a look-alike letter would name a different file without a word.
    const int narrow = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), wide, nullptr,
                                           0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(narrow > 0 ? narrow : 0), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), wide, name.data(), narrow,
                        nullptr, nullptr);
    return name;
}

} // namespace velstrom
