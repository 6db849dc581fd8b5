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
          "<b>Composition: </b>&lt;i&gt;Fe&lt;/i&gt; &amp; Cr &gt; 10.5% &lt; 30%",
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

// Record texts that would run script or build elements if the page copied them as they stand:
// the browser builds no element of them and runs nothing, and shows each as the text it is.
TEST(HtmlInBrowser, RunsAndBuildsNothingOfARecordsText) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "chromium is not on PATH (apt-get install chromium)";
    }
    TempFolder folder;
    const fs::path profile = folder / "browser-profile";
    fs::create_directory(profile);
    struct Field {
        int field;
        const char* text;
        const char* shown; // as the browser writes the text out again
    };
    const Field fields[] = {
        {0, "Hostile", "Datasheet for Hostile"},
        {1, "<script>document.body.dataset.ran='script'</script>",
         "&lt;script&gt;document.body.dataset.ran='script'&lt;/script&gt;"},
        {10, "<svg onload=\"document.body.dataset.ran='svg'\">",
         "&lt;svg onload=\"document.body.dataset.ran='svg'\"&gt;"},
        {11, "</title><script>document.title='ran'</script>",
         "&lt;/title&gt;&lt;script&gt;document.title='ran'&lt;/script&gt;"},
        {12, "<img src=x onerror=\"document.body.dataset.ran='img'\">",
         "&lt;img src=x onerror=\"document.body.dataset.ran='img'\"&gt;"},
        {13, "&amp; &lt;b&gt; stay as typed", "&amp;amp; &amp;lt;b&amp;gt; stay as typed"},
        {17, "<iframe src=\"data:text/html,x\"></iframe><b onclick=x>bold?</b>",
         "&lt;iframe src=\"data:text/html,x\"&gt;&lt;/iframe&gt;&lt;b "
         "onclick=x&gt;bold?&lt;/b&gt;"},
    };
    MaterialRecord record = blankRecord();
    for (const Field& f : fields) {
        setField(record, f.field, f.text);
    }
    ASSERT_TRUE(writeHtmlDatasheet(record, {"09:15:00", "03-07-2026"}).saved());
    const std::string document = renderedDocument(folder / "Hostile.htm", profile);
    ASSERT_NE(document.find("<title>Velstrom - Korvathen</title>"), std::string::npos) << document;
    for (const Field& f : fields) {
        EXPECT_NE(document.find(f.shown), std::string::npos) << f.shown << "\n" << document;
    }
    for (const char* element : {"<script", "<svg", "<img", "<iframe", "<b onclick", "data-ran"}) {
        EXPECT_EQ(document.find(element), std::string::npos) << element << "\n" << document;
    }
    // The page's own elements only: one title, one body, the two of its heading.
    EXPECT_EQ(document.find("<title>", document.find("<title>") + 1), std::string::npos);
}

} // namespace
} // namespace velstrom
