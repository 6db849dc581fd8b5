#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "output/html_save.h"
#include "tests/support/record_fixture.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::fixturePath;
using testing::readFileBytes;
using testing::TempFolder;

std::string percentEncoded(const std::string& path) {
    std::string url;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            url += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

// The page as a real browser reads it: the document it builds, written out again.
std::string renderedDocument(const fs::path& page, const fs::path& profile) {
    std::string command = "timeout 120 chromium --headless --disable-gpu --disable-quic "
                          "--no-first-run --disable-background-networking "
                          "--disable-component-update --disable-sync --user-data-dir='" +
                          profile.string() + "'";
    if (geteuid() == 0) {
        command += " --no-sandbox";
    }
    command += " --dump-dom 'file://" + percentEncoded(page.string()) + "' 2>/dev/null";
    std::FILE* browser = popen(command.c_str(), "r");
    if (!browser) {
        return {};
    }
    std::string document;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, browser)) {
        document.append(buffer, got);
    }
    pclose(browser);
    return document;
}

TEST(HtmlInBrowser, ShowsTheTitleAndTheValues) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "chromium is not on PATH (apt-get install chromium)";
    }
    TempFolder folder;
    const fs::path profile = folder / "browser-profile";
    fs::create_directory(profile);
    struct Case {
        const char* record;
        const char* fileOnDisk;
        std::vector<std::string> shown; // UTF-8, as the browser writes the document out
    };
    const Case cases[] = {
        {"html_mild_steel.rec",
         "MildSteel.htm",
         {"<title>Velstrom - Korvathen</title>", "Datasheet for Mild Steel",
          "<b>Composition: </b>Fe, 0.15-0.3% C", "<b>Density (kg/m3): </b>7850",
          "<b>Melting Point (deg.C): </b>1450", "Cheapest structural metal.",
          "Protect with paint or zinc.",
          "<b>Datasheet saved as HTML at </b>09:15:00 on 03-07-2026"}},
        // Opened by its UTF-8 name; the Windows-1252 letter in the page shows as itself.
        {"html_acier_inox.rec",
         "A\xC3\xA7ier"
         "Inox.htm",
         {"<title>Velstrom - Korvathen</title>", "Datasheet for   A\xC3\xA7ier  Inox",
          "<b>Composition: </b><i>Fe</i> &amp; Cr &gt; 10.5% &lt; 30%",
          "<b>Cost Factor (relative): </b>12345678</p>"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeHtmlDatasheet(testing::recordFixture(c.record), {"09:15:00", "03-07-2026"})
                        .saved());
        ASSERT_TRUE(fs::exists(folder / c.fileOnDisk)) << c.fileOnDisk;
        const std::string document = renderedDocument(folder / c.fileOnDisk, profile);
        for (const std::string& text : c.shown) {
            EXPECT_NE(document.find(text), std::string::npos) << text << "\n" << document;
        }
    }
}

} // namespace
} // namespace velstrom
