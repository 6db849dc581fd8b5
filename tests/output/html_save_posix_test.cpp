#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "output/html_page.h"
#include "output/html_save.h"
#include "tests/output/html_save_support.h"
#include "tests/support/record_fixture.h"
#include "tests/support/temp_folder.h"

// What only Linux shows: names in UTF-8, folder permission bits, links, another user, a full
// disk of its own.

namespace velstrom {
namespace {

namespace fs = std::filesystem;
using testing::fixturePath;
using testing::folderEntries;
using testing::kEvening;
using testing::kMorning;
using testing::mildSteel;
using testing::mildSteelNamed;
using testing::readFileBytes;
using testing::TempFolder;
using testing::writeFileBytes;

TEST(HtmlSave, WritesANameOutsideAsciiInUtf8) {
    struct Case {
        std::string materialName;
        std::string fileOnDisk; // UTF-8
    };
    const Case cases[] = {
        {"A\xE7ier", "A\xC3\xA7ier.htm"},
        // The longest name on disk: 64 three-byte characters.
        {std::string(64, '\x80'),
         [] {
             std::string name;
             for (int i = 0; i < 64; ++i) {
                 name += "\xE2\x82\xAC";
             }
             return name + ".htm";
         }()},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const MaterialRecord record = mildSteelNamed(c.materialName);
        const HtmlSaveOutcome outcome = writeHtmlDatasheet(record, kMorning);
        EXPECT_TRUE(outcome.saved()) << outcome.failure;
        EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{c.fileOnDisk});
        EXPECT_EQ(readFileBytes(folder / c.fileOnDisk), htmlDatasheetPage(record, kMorning));
    }
}

TEST(HtmlSave, WritesNothingIntoAReadOnlyFolder) {
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const HtmlSaveOutcome outcome = writeHtmlDatasheet(mildSteel(), kMorning);
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(outcome.failure, "the folder is read-only");
    EXPECT_TRUE(folderEntries(folder.path()).empty());
}

TEST(HtmlSave, ReplacesALinkOfThePagesNameAndNeverWhatItLeadsTo) {
    struct Case {
        const char* what;
        std::string leadsTo; // relative to the working folder, or absolute
        bool targetIsFolder;
    };
    TempFolder elsewhere;
    const fs::path outside = elsewhere / "notes.txt";
    const Case cases[] = {
        {"the data file", "VELSTROM.DAT", false},
        {"a file outside the folder", outside.string(), false},
        {"nothing", "missing.dat", false},
        {"a folder", "pages", true},
    };
    const std::string kept = "the records, byte for byte";
    for (const Case& c : cases) {
        TempFolder folder;
        writeFileBytes(folder / "VELSTROM.DAT", kept);
        writeFileBytes(outside, kept);
        fs::create_directory(folder / "pages");
        fs::create_symlink(c.leadsTo, folder / "DataLink.htm");
        const MaterialRecord record = mildSteelNamed("Data Link");

        const HtmlSaveOutcome outcome = writeHtmlDatasheet(record, kMorning);

        EXPECT_TRUE(outcome.saved()) << c.what << ": " << outcome.failure;
        EXPECT_FALSE(fs::is_symlink(folder / "DataLink.htm")) << c.what;
        EXPECT_EQ(readFileBytes(folder / "DataLink.htm"), htmlDatasheetPage(record, kMorning))
            << c.what;
        EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT"), kept) << c.what;
        EXPECT_EQ(readFileBytes(outside), kept) << c.what;
        EXPECT_FALSE(fs::exists(folder / "missing.dat")) << c.what;
        EXPECT_TRUE(fs::is_empty(folder / "pages")) << c.what;
        EXPECT_EQ(folderEntries(folder.path()),
                  (std::vector<std::string>{"DataLink.htm", "VELSTROM.DAT", "pages"}))
            << c.what;
    }
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// What the child process runs: this test binary and the fixture it reads, by default where
// they are.
struct ChildProgram {
    std::string binary = fs::read_symlink("/proc/self/exe").string();
    std::string fixtures = fixturePath("").string();
};

// Runs the save of Mild Steel again in a child process of this test binary (the case
// HtmlSaveInChildProcess below), started by a shell command that prepares the folder; returns
// what the child printed and its exit status.
std::string runChildSave(const std::string& prefix, const std::string& folder, int& status,
                         const ChildProgram& program = {}) {
    const std::string command = prefix + " env VELSTROM_HTML_SAVE_FOLDER='" + folder +
                                "' VELSTROM_TEST_DATA='" + program.fixtures + "' '" +
                                program.binary + "' --gtest_filter=HtmlSaveInChildProcess.* 2>&1";
    std::string output;
    std::FILE* child = popen(command.c_str(), "r");
    if (!child) {
        status = -1;
        return output;
    }
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, child)) {
        output.append(buffer, got);
    }
    status = pclose(child);
    return output;
}

bool commandExists(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A copy of this test binary and of the fixture it reads in a fresh folder that every user may
// enter: the checkout may lie in a folder that only its owner may enter (root's home folder).
class CopyForAnotherUser {
  public:
    CopyForAnotherUser() {
        std::string pattern = (fs::temp_directory_path() / "velstrom-other-user-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            return;
        }
        folder_ = pattern;
        std::error_code error;
        fs::permissions(folder_,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        error);
        fs::create_directory(folder_ / "fixtures", error);
        fs::copy_file(fs::read_symlink("/proc/self/exe"), folder_ / "output_tests", error);
        fs::copy_file(fixturePath("html_mild_steel.rec"),
                      folder_ / "fixtures" / "html_mild_steel.rec", error);
        program_.binary = (folder_ / "output_tests").string();
        program_.fixtures = (folder_ / "fixtures").string();
        copied_ = !error;
    }
    ~CopyForAnotherUser() {
        std::error_code ignored;
        if (!folder_.empty()) {
            fs::remove_all(folder_, ignored);
        }
    }
    CopyForAnotherUser(const CopyForAnotherUser&) = delete;
    CopyForAnotherUser& operator=(const CopyForAnotherUser&) = delete;

    bool copied() const { return copied_; }
    const fs::path& folder() const { return folder_; }
    const ChildProgram& program() const { return program_; }

  private:
    fs::path folder_;
    ChildProgram program_;
    bool copied_ = false;
};

// Saving as a user other than the folder's and the file's owner: the system's own refusal of a
// folder this user may not write to, and another's page in a folder open to all, which a rename
// would replace although this user may not write to the file.
TEST(HtmlSave, RespectsWhatTheSystemLetsThisUserWrite) {
    if (geteuid() != 0 || !commandExists("setpriv")) {
        GTEST_SKIP() << "needs root and setpriv (util-linux) to save as another user";
    }
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    const CopyForAnotherUser copy;
    ASSERT_TRUE(copy.copied()) << "cannot copy the test binary to " << copy.folder();
    if (std::system((asNobody + " test -x '" + copy.program().binary + "'").c_str()) != 0) {
        GTEST_SKIP() << "user 65534 cannot reach the temporary folder " << copy.folder()
                     << " (set TMPDIR to a folder every user may enter)";
    }
    using P = fs::perms;
    struct Case {
        fs::perms folder;
        bool earlierPage;
        std::string printed;
    };
    const Case cases[] = {
        {P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec, false,
         "failure=[permission denied]\nentries=[]\npage=[]"},
        {P::all, true, "failure=[the file is read-only]\nentries=[mildsteel.htm ]\npage=[kept]"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.earlierPage) {
            writeFileBytes(folder / "MildSteel.htm", "kept");
        }
        fs::permissions(folder.path(), c.folder);
        int status = 0;
        const std::string output =
            runChildSave(asNobody, folder.path().string(), status, copy.program());
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(lowerCase(output).find(c.printed), std::string::npos) << output;
    }
}

// A disk that fills up during the save: a small file system of its own, in a mount namespace
// that ends with the child.
TEST(HtmlSave, KeepsTheEarlierPageWhenTheDiskIsFull) {
    if (geteuid() != 0 || !commandExists("unshare")) {
        GTEST_SKIP() << "needs root and unshare (util-linux) to mount a small file system";
    }
    TempFolder folder;
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    const std::string prepare =
        "unshare --mount --propagation private sh -c 'mount -t tmpfs -o size=16k tmpfs \"$0\" "
        "|| exit 77; printf kept > \"$0/MildSteel.htm\"; head -c 65536 /dev/zero > "
        "\"$0/fill\" 2>/dev/null; exec \"$@\"' '" +
        disk.string() + "'";
    int status = 0;
    const std::string output = runChildSave(prepare, disk.string(), status);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "cannot mount a file system here: " << output;
    }
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(lowerCase(output).find("failure=[no space left on device]"), std::string::npos)
        << output;
    EXPECT_NE(output.find("entries=[MildSteel.htm fill ]"), std::string::npos) << output;
    EXPECT_NE(output.find("page=[kept]"), std::string::npos) << output;
}

TEST(HtmlSaveInChildProcess, SavesIntoTheGivenFolder) {
    const char* folder = std::getenv("VELSTROM_HTML_SAVE_FOLDER");
    if (!folder) {
        GTEST_SKIP() << "run in a child process by the HtmlSave cases above";
    }
    fs::current_path(folder);
    const HtmlSaveOutcome outcome = writeHtmlDatasheet(mildSteel(), kMorning);
    std::printf("failure=[%s]\nentries=[", outcome.failure.c_str());
    for (const std::string& name : folderEntries(".")) {
        std::printf("%s ", name.c_str());
    }
    std::printf("]\npage=[%s]\n", readFileBytes("MildSteel.htm").c_str());
}

} // namespace
} // namespace velstrom
