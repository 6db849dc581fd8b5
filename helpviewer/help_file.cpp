#include "helpviewer/help_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velstrom::help {

QString installedDataFolder(const QString& programDir) {
    return QDir::cleanPath(
        QDir(programDir).absoluteFilePath(QString::fromUtf8(VELSTROM_INSTALLED_DATA_FROM_VIEWER)));
}

QStringList candidateFolders(const QString& workingDir, const QString& programDir) {
    QStringList folders;
    for (const QString& folder :
         {QDir::cleanPath(QDir(workingDir).absolutePath()),
          QDir::cleanPath(QDir(programDir).absolutePath()), installedDataFolder(programDir)}) {
        if (!folders.contains(folder)) {
            folders << folder;
        }
    }
    return folders;
}

QString findInFolder(const QString& folder, const QString& requested) {
    const QFileInfo asGiven(QDir(folder), requested);
    const QDir dir = asGiven.dir();
    const QString name = asGiven.fileName();
    if (name.isEmpty()) {
        return {};
    }
    if (asGiven.isFile()) {
        return asGiven.filePath();
    }
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0 && entry.isFile()) {
            return entry.filePath();
        }
    }
    return {};
}

QString resolveHelpFile(const QString& requested, const QString& workingDir,
                        const QString& programDir) {
    const QFileInfo named(requested);
    if (named.isAbsolute()) {
        if (QString found = findInFolder(named.path(), named.fileName()); !found.isEmpty()) {
            return found;
        }
    } else {
        for (const QString& folder : candidateFolders(workingDir, programDir)) {
            if (QString found = findInFolder(folder, requested); !found.isEmpty()) {
                return found;
            }
        }
    }
    // The shipped copy lies directly beside the viewer or in the installed data folder, whatever
    // folder was named.
    for (const QString& folder : {programDir, installedDataFolder(programDir)}) {
        if (QString found = findInFolder(folder, named.fileName()); !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

HelpText readHelpFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {false, {}, file.errorString()};
    }
    if (file.size() > kLargestHelpFile) {
        return {false, {}, QStringLiteral("The file is too large to be a help file.")};
    }
    const QByteArray bytes = file.read(kLargestHelpFile + 1);
    if (file.error() != QFileDevice::NoError) {
        return {false, {}, file.errorString()};
    }
    if (bytes.size() > kLargestHelpFile) {
        return {false, {}, QStringLiteral("The file is too large to be a help file.")};
    }
    return {true, QString::fromUtf8(bytes), {}};
}

} // namespace velstrom::help
