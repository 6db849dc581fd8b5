#pragma once
// Finding and reading the help file that the viewer was asked to show.

#include <QString>
#include <QStringList>

namespace velstrom::help {

// The name used when the viewer is started without one: the program's own guide.
inline constexpr const char* kDefaultHelpFile = "velstrom.hlp";

// Larger files are refused rather than rendered: no help file comes near this size, and a
// wrong file named by mistake should not freeze the window.
inline constexpr qint64 kLargestHelpFile = 8 * 1024 * 1024;

// Where an installed program keeps its shared files (the guide, the sample data), as seen from
// the viewer's own folder `programDir`: PREFIX/share/velstrom for a viewer in
// PREFIX/lib/velstrom. In the build tree it names a folder that does not exist.
QString installedDataFolder(const QString& programDir);

// The folders in which a relative help file name is looked for, in order, as absolute paths
// without repeats: the working directory first (the folder of the program that started the
// viewer, where its data also lies), then the viewer's own folder, where the build puts the
// shipped copy, then the installed data folder, where an installed program keeps it.
QStringList candidateFolders(const QString& workingDir, const QString& programDir);

// The path of the file named `requested` in `folder`, matching the name exactly or, failing
// that, ignoring letter case (the name comes from a program written for a system whose file
// names ignore case). Empty if there is no such regular file.
QString findInFolder(const QString& folder, const QString& requested);

// The help file to show: `requested` in the candidate folders (an absolute name only in its
// own folder), else a file of the same name where the shipped copy lies (beside the viewer or
// in the installed data folder); empty if none exists.
QString resolveHelpFile(const QString& requested, const QString& workingDir,
                        const QString& programDir);

struct HelpText {
    bool ok = false;
    QString text;  // the file's text when ok
    QString error; // why it could not be read, for the user, when not ok
};

// Reads the file as UTF-8 text.
HelpText readHelpFile(const QString& path);

} // namespace velstrom::help
