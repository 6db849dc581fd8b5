#include <gtest/gtest.h>

#include "output/html_file_name.h"

// Linux keeps file names in UTF-8.

namespace velstrom {
namespace {

TEST(HtmlFileName, IsUtf8OnTheFileSystem) {
    EXPECT_EQ(fileSystemName("A\xE7ier.htm"), "A\xC3\xA7ier.htm");
    EXPECT_EQ(fileSystemName("MildSteel.htm"), "MildSteel.htm");
}

} // namespace
} // namespace velstrom
