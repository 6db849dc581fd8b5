/*
 * Lets Qt callers use the help file lookup and reading with QString arguments. Each overload
 * converts its paths to UTF-8 std::string, calls the overload of the same name, and converts
 * returned paths back, so the search rules stay in one place.
 */
#pragma once
// The help file's lookup in Qt's terms, for the Qt viewer and its tests.

#include <QString>
#include <QStringList>

#include "helpviewer/help_file.h"

namespace velstrom::help {

inline QString installedDataFolder(const QString& programDir) {
    // The argument is a std::string here, so this picks the other overload rather than calling
    // itself.
    return QString::fromStdString(installedDataFolder(programDir.toStdString()));
}

inline QStringList candidateFolders(const QString& workingDir, const QString& programDir) {
    QStringList folders;
    for (const std::string& folder :
         candidateFolders(workingDir.toStdString(), programDir.toStdString())) {
        folders << QString::fromStdString(folder);
    }
    return folders;
}

inline QString resolveHelpFile(const QString& requested, const QString& workingDir,
                               const QString& programDir) {
    return QString::fromStdString(resolveHelpFile(requested.toStdString(), workingDir.toStdString(),
                                                  programDir.toStdString()));
}

inline HelpText readHelpFile(const QString& path) {
    return readHelpFile(path.toStdString());
}

} // namespace velstrom::help
