#include "platform/file_access.h"

namespace velstrom {

// The file layer takes UTF-8 and hands the system UTF-16 (wide_path_win32.h).
std::string fileSystemNameOfUtf8(std::string_view utf8) {
    return std::string(utf8);
}

} // namespace velstrom
