// Whether windows can be shown at all. Qt aborts the process, with advice to reinstall, when
// no platform it tries can start; the program must rather say that it needs a desktop.
//
// The X server is asked through Qt's own connection, the one the windows then use: a
// connection of the check's own would cost the start a second greeting of the server (tens of
// milliseconds on a busy one). Qt is given the offscreen platform as its last resort, so that it
// starts even where no display answers, and the check then sees which platform it started.

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QString>

#include "platform/dialog_toolkit.h"
#include "platform/qt/qt_dialog_registry.h"

namespace velstrom {

namespace {

constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";

QtMessageHandler previousHandler = nullptr;

// While Qt looks for a platform, its complaints about the ones that fail are the check's
// answer, not the user's business.
void quietWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (type != QtFatalMsg && category.startsWith("qt.qpa")) {
        return;
    }
    if (previousHandler) {
        previousHandler(type, context, text);
    }
}

QList<QByteArray> askedPlatforms() {
    QList<QByteArray> platforms;
    for (const QByteArray& entry : qgetenv(kPlatformVariable).split(';')) {
        const qsizetype options = entry.indexOf(':'); // "offscreen:size=800x600"
        const QByteArray name = (options < 0 ? entry : entry.first(options)).trimmed();
        if (!name.isEmpty()) {
            platforms.append(name);
        }
    }
    return platforms;
}

// Starts Qt on the first of the platforms asked for that starts; false when none does.
bool startsWithLastResort() {
    const bool wasSet = qEnvironmentVariableIsSet(kPlatformVariable);
    const QByteArray asked = qgetenv(kPlatformVariable);
    // The build's default is the X server.
    qputenv(kPlatformVariable, (asked.isEmpty() ? QByteArray("xcb") : asked) + ";offscreen");
    previousHandler = qInstallMessageHandler(quietWhileStarting);
    qtkit::ensureApplication();
    qInstallMessageHandler(previousHandler);
    // Programs started later (the help viewer) see what the user set, not the last resort.
    if (wasSet) {
        qputenv(kPlatformVariable, asked);
    } else {
        qunsetenv(kPlatformVariable);
    }
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace

bool windowSystemAvailable() {
    static const bool available = [] {
        if (QCoreApplication::instance() != nullptr) {
            return true;
        }
        QList<QByteArray> platforms = askedPlatforms();
        if (platforms.isEmpty()) {
            platforms.append("xcb");
        }
        for (const QByteArray& name : platforms) {
            if (name == "xcb" || name.startsWith("wayland")) {
                // Only starting Qt tells whether the server answers and lets us in.
                if (platforms.contains("offscreen")) {
                    return true; // the user's own last resort starts whatever happens
                }
                return startsWithLastResort();
            }
        }
        // Offscreen, a frame buffer and the like need no display server.
        return true;
    }();
    return available;
}

} // namespace velstrom
