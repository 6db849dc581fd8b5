// The help viewer: shows the help file named on its command line (velstrom.hlp when none is
// named), as found in the working directory or else beside the viewer.

#include <QApplication>
#include <QDir>
#include <QStringList>

#include "helpviewer/help_file.h"
#include "helpviewer/help_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(velstrom::help::kWindowTitle));

    const QStringList arguments = QApplication::arguments();
    const QString requested = arguments.size() > 1
                                  ? arguments.at(1)
                                  : QString::fromLatin1(velstrom::help::kDefaultHelpFile);

    velstrom::help::HelpWindow window;
    window.open(requested, QDir::currentPath(), QApplication::applicationDirPath());
    window.show();
    return QApplication::exec();
}
