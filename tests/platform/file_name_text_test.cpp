// A file name in a message: paths are UTF-8 on both systems, messages the program's own text.

#include <string>

#include <gtest/gtest.h>

#include "platform/file_access.h"

namespace velstrom {
namespace {

TEST(FileNameText, IsTheNameInWindows1252WithAQuestionMarkForWhatItLacks) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string shown;
    };
    const Case cases[] = {
        {"ASCII as it is", "C:\\Velstrom\\VELSTROM.DAT", "C:\\Velstrom\\VELSTROM.DAT"},
        {"a letter of the code page", "/home/Jos\xC3\xA9/VELSTROM.DAT",
         "/home/Jos\xE9/VELSTROM.DAT"},
        {"the euro sign", "\xE2\x82\xAC.htm", "\x80.htm"},
        {"letters outside it", "\xC4\x86wiczenie \xC5\x82", "?wiczenie ?"},
        {"a character beyond the BMP",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"bytes that are not UTF-8 kept", "Jos\xE9", "Jos\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textOfFileName(c.utf8), c.shown);
    }
}

} // namespace
} // namespace velstrom
