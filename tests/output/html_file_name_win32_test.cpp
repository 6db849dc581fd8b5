#include <gtest/gtest.h>

#include <windows.h>

#include "output/html_file_name.h"

// Windows takes file names in the ANSI code page.

namespace velstrom {
namespace {

TEST(HtmlFileName, IsInTheAnsiCodePageOnTheFileSystem) {
    EXPECT_EQ(fileSystemName("MildSteel.htm"), "MildSteel.htm");
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not Windows-1252";
    }
    EXPECT_EQ(fileSystemName("A\xE7ier.htm"), "A\xE7ier.htm");
    EXPECT_EQ(fileSystemName("\x80uro \xFF.htm"), "\x80uro \xFF.htm");
}

} // namespace
} // namespace velstrom
