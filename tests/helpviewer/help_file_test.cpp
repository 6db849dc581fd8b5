// Finding the help file that the viewer was asked for, and reading it.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "helpviewer/help_file_qt.h"

namespace velstrom::help {
namespace {

// Makes the parent folders first, so a name such as "docs/guide.hlp" needs no preparation. A
// failed ASSERT leaves only this function; the calling test goes on with its failure recorded. The
// file is closed, and its bytes are flushed, when the function returns.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A working directory; the viewer's own folder and the installed data folder of an installed
// tree (PREFIX/lib/velstrom and PREFIX/share/velstrom), each possibly holding help files; and a
// folder elsewhere.
struct Folders {
    // The order of the members matters, since they are initialised in the order of declaration:
    // program needs prefix, and installed needs program. With a prefix P they become
    // P/lib/velstrom and P/share/velstrom. The temporary folders are removed along with this
    // object.
    QTemporaryDir working;
    QTemporaryDir prefix;
    QString program = prefix.filePath(QStringLiteral("lib/velstrom"));
    QString installed = installedDataFolder(program);
    QTemporaryDir elsewhere;
};

// The folder whose copy must be returned; none stands for an empty result.
enum class Found { inWorking, inProgram, inInstalled, inElsewhere, none };

struct ResolveCase {
    const char* what;
    std::vector<const char*> workingFiles; // a name ending in "/" is made a folder
    std::vector<const char*> programFiles;
    std::vector<const char*> installedFiles;
    std::vector<const char*> elsewhereFiles;
    const char* requested; // "@" at the start stands for the folder elsewhere
    Found expected;
    // The name as it is on the disk, below the expected folder. It can differ from the requested
    // one in letter case, or lack its folder after a fallback: "docs/guide.hlp" is then found as
    // "guide.hlp". It is not looked at when nothing should be found.
    const char* expectedName;
};

// GoogleTest finds this by its name and argument type and prints the description in failure
// messages, in place of the bytes of the struct.
void PrintTo(const ResolveCase& resolveCase, std::ostream* out) {
    *out << resolveCase.what;
}

class ResolveHelpFile : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveHelpFile, FindsTheRightCopy) {
    const ResolveCase& c = GetParam();
    Folders folders;
    // Creates the folder even when the list is empty, so a case without files tests an existing
    // folder that lacks the file. The written files hold their own name as a heading.
    const auto make = [](const QString& dir, const std::vector<const char*>& names) {
        QDir().mkpath(dir);
        for (const char* name : names) {
            const QString path = QDir(dir).filePath(QString::fromUtf8(name));
            // The slash survives the joining of the path, so "velstrom.hlp/" becomes a folder with
            // the name of a help file.
            if (path.endsWith(u'/')) {
                QDir().mkpath(path);
            } else {
                writeFile(path, QByteArray("# ") + name);
            }
        }
    };
    make(folders.working.path(), c.workingFiles);
    make(folders.program, c.programFiles);
    make(folders.installed, c.installedFiles);
    make(folders.elsewhere.path(), c.elsewhereFiles);
    QString requested = QString::fromUtf8(c.requested);
    // The path of a temporary folder is known only at run time, so the table uses a mark instead:
    // "@guide.hlp" becomes the absolute path of guide.hlp in the folder elsewhere, whether or not
    // the case put a file there.
    if (requested.startsWith(u'@')) {
        requested = folders.elsewhere.filePath(requested.mid(1));
    }

    const QString found = resolveHelpFile(requested, folders.working.path(), folders.program);

    // Builds the expected path with the exact spelling from the case, so the comparisons below
    // also check that the result has the letter case of the file on the disk.
    const auto in = [&](const QString& dir) {
        return QDir(dir).filePath(QString::fromUtf8(c.expectedName));
    };
    switch (c.expected) {
    case Found::none:
        // An empty string is how resolveHelpFile() says that it found nothing. There is no path to
        // compare, so the test ends here.
        EXPECT_TRUE(found.isEmpty()) << found.toStdString();
        return;
    case Found::inWorking:
        // The result is cleaned before the comparison, so a "./" or a doubled slash in it does not
        // matter, but the folder and the name do.
        EXPECT_EQ(QDir::cleanPath(found), in(folders.working.path()));
        break;
    case Found::inProgram:
        EXPECT_EQ(QDir::cleanPath(found), in(folders.program));
        break;
    case Found::inInstalled:
        EXPECT_EQ(QDir::cleanPath(found), in(folders.installed));
        break;
    case Found::inElsewhere:
        EXPECT_EQ(QDir::cleanPath(found), in(folders.elsewhere.path()));
        break;
    }
}

// The order under test is working directory, viewer's folder, installed folder. A missing absolute
// name skips the first of these: guide.hlp is in the working directory as well, yet the copy
// beside the viewer is expected. A folder with the right name does not stop the search, which goes
// on to the next place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveHelpFile,
    ::testing::Values(
        ResolveCase{"the working directory's copy comes first",
                    {"velstrom.hlp"},
                    {"velstrom.hlp"},
                    {},
                    {},
                    "velstrom.hlp",
                    Found::inWorking,
                    "velstrom.hlp"},
        ResolveCase{"only the working directory has it",
                    {"velstrom.hlp"},
                    {},
                    {},
                    {},
                    "velstrom.hlp",
                    Found::inWorking,
                    "velstrom.hlp"},
        ResolveCase{"the copy beside the viewer when the working directory has none",
                    {"other.hlp"},
                    {"velstrom.hlp"},
                    {},
                    {},
                    "velstrom.hlp",
                    Found::inProgram,
                    "velstrom.hlp"},
        ResolveCase{"the installed copy when neither the working directory nor the viewer's "
                    "folder has one",
                    {"other.hlp"},
                    {},
                    {"velstrom.hlp"},
                    {},
                    "velstrom.hlp",
                    Found::inInstalled,
                    "velstrom.hlp"},
        ResolveCase{"the working directory's copy comes before the installed one",
                    {"velstrom.hlp"},
                    {},
                    {"velstrom.hlp"},
                    {},
                    "velstrom.hlp",
                    Found::inWorking,
                    "velstrom.hlp"},
        ResolveCase{"the copy beside the viewer comes before the installed one",
                    {},
                    {"velstrom.hlp"},
                    {"velstrom.hlp"},
                    {},
                    "velstrom.hlp",
                    Found::inProgram,
                    "velstrom.hlp"},
        ResolveCase{"the letter case is ignored in the installed folder too",
                    {},
                    {},
                    {"VELSTROM.HLP"},
                    {},
                    "velstrom.hlp",
                    Found::inInstalled,
                    "VELSTROM.HLP"},
        ResolveCase{"no folder has it",
                    {"other.hlp"},
                    {"other.hlp"},
                    {"other.hlp"},
                    {},
                    "velstrom.hlp",
                    Found::none,
                    ""},
        ResolveCase{"the letter case of the name is ignored",
                    {"VELSTROM.HLP"},
                    {"velstrom.hlp"},
                    {},
                    {},
                    "velstrom.hlp",
                    Found::inWorking,
                    "VELSTROM.HLP"},
        ResolveCase{"the letter case is ignored beside the viewer too",
                    {},
                    {"Velstrom.Hlp"},
                    {},
                    {},
                    "velstrom.hlp",
                    Found::inProgram,
                    "Velstrom.Hlp"},
        ResolveCase{"a folder of that name is not a help file",
                    {"velstrom.hlp/"},
                    {"velstrom.hlp"},
                    {},
                    {},
                    "velstrom.hlp",
                    Found::inProgram,
                    "velstrom.hlp"},
        ResolveCase{"a relative name with a folder, found in the working directory",
                    {"docs/guide.hlp"},
                    {"guide.hlp"},
                    {},
                    {},
                    "docs/guide.hlp",
                    Found::inWorking,
                    "docs/guide.hlp"},
        ResolveCase{"a relative name with a folder falls back to the file beside the viewer",
                    {},
                    {"guide.hlp"},
                    {},
                    {},
                    "docs/guide.hlp",
                    Found::inProgram,
                    "guide.hlp"},
        ResolveCase{"an absolute name is taken as given",
                    {"guide.hlp"},
                    {"guide.hlp"},
                    {},
                    {"guide.hlp"},
                    "@guide.hlp",
                    Found::inElsewhere,
                    "guide.hlp"},
        ResolveCase{"a missing absolute name falls back to the file beside the viewer",
                    {"guide.hlp"},
                    {"guide.hlp"},
                    {},
                    {},
                    "@guide.hlp",
                    Found::inProgram,
                    "guide.hlp"},
        ResolveCase{"a missing absolute name falls back to the installed copy",
                    {"guide.hlp"},
                    {},
                    {"guide.hlp"},
                    {},
                    "@guide.hlp",
                    Found::inInstalled,
                    "guide.hlp"},
        ResolveCase{"an empty name finds nothing",
                    {"velstrom.hlp"},
                    {"velstrom.hlp"},
                    {},
                    {},
                    "",
                    Found::none,
                    ""}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique. Other characters become "_", so "the viewer's" gives "the_viewer_s"; two
        // descriptions must differ in more than their punctuation.
        std::string name;
        for (const char* c = info.param.what; *c != 0; ++c) {
            // The cast is needed because std::isalnum() is undefined for negative values other
            // than EOF, which a plain char can hold.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST(CandidateFolders, WorkingDirectoryFirstAndNoRepeats) {
    QTemporaryDir working;
    QTemporaryDir program;
    // The third folder is derived from the viewer's folder and is listed although it was not
    // created here.
    EXPECT_EQ(candidateFolders(working.path(), program.path()),
              (QStringList{working.path(), program.path(), installedDataFolder(program.path())}));
    // "/." names the same folder in another spelling. The repeat must be recognised all the same,
    // which leaves the working directory once, followed by the installed folder derived from it.
    EXPECT_EQ(candidateFolders(working.path(), working.path() + QStringLiteral("/.")),
              (QStringList{working.path(), installedDataFolder(working.path())}));
}

TEST(InstalledDataFolder, IsTheSharedFolderOfTheViewersPrefix) {
    // The layout that `cmake --install` makes, whatever the prefix.
    for (const char* prefix : {"/usr", "/usr/local", "/opt/velstrom", "/tmp/staging/usr"}) {
        SCOPED_TRACE(prefix);
        const QString root = QString::fromUtf8(prefix);
        // The path goes up two levels from the viewer's folder and down into share/velstrom, so
        // /usr/lib/velstrom gives /usr/share/velstrom. The test creates none of these folders, so
        // the answer must not depend on their being there.
        EXPECT_EQ(installedDataFolder(root + QStringLiteral("/lib/velstrom")),
                  root + QStringLiteral("/share/velstrom"));
    }
}

TEST(ReadHelpFile, ReadsUtf8Text) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("guide.hlp"));
    // "\xC2\xBA" is the UTF-8 form of "º". The same bytes must come back, with the line breaks
    // unchanged.
    writeFile(path, "# Record N\xC2\xBA\n\nText.\n");
    const HelpText help = readHelpFile(path);
    // Fatal, with the reader's own error as the message, since comparing the text makes no sense
    // after a failed read.
    ASSERT_TRUE(help.ok) << help.error;
    EXPECT_EQ(help.text, "# Record N\xC2\xBA\n\nText.\n");
}

TEST(ReadHelpFile, RefusesWhatCannotBeShownAndSaysWhy) {
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.hlp"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing gives the file its length without a buffer of that size. One byte over the
        // limit is the smallest size that exceeds it. The block closes the file before it is read
        // below.
        ASSERT_TRUE(file.resize(kLargestHelpFile + 1));
    }
    // Three different reasons to refuse: a file over the size limit, a name that does not exist,
    // and a folder in place of a file.
    const QString cases[] = {huge, dir.filePath(QStringLiteral("missing.hlp")), dir.path()};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        const HelpText help = readHelpFile(path);
        // A refusal has to be complete: not ok, a reason to show to the reader, and no partial
        // text that a caller could display by mistake.
        EXPECT_FALSE(help.ok);
        EXPECT_FALSE(help.error.empty());
        EXPECT_TRUE(help.text.empty());
    }
}

} // namespace
} // namespace velstrom::help
