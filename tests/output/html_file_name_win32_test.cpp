#include <gtest/gtest.h>

#include "output/html_file_name.h"

namespace velstrom {
namespace {

// The file layer takes UTF-8 and names the file through the system's wide calls, so the name
// is right whatever the ANSI code page.
TEST(HtmlFileName, IsUtf8ForTheWideCalls) {
    EXPECT_EQ(fileSystemName("MildSteel.htm"), "MildSteel.htm");
    EXPECT_EQ(fileSystemName("A\xE7ier.htm"), "A\xC3\xA7ier.htm");
    EXPECT_EQ(fileSystemName("\x80uro \xFF.htm"), "\xE2\x82\xACuro \xC3\xBF.htm");
}

} // namespace
} // namespace velstrom
