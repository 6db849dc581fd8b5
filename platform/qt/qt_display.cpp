// Whether windows can be shown at all. Qt aborts the process, with advice to reinstall, when
// no platform it tries can start; the program must rather say that it needs a desktop.

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <xcb/xcb.h>

#include "platform/dialog_toolkit.h"

namespace velstrom {

namespace {

// The X server that DISPLAY names answers and lets us in (the same connection Qt makes).
bool xServerReachable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

} // namespace

bool windowSystemAvailable() {
    if (QCoreApplication::instance() != nullptr) {
        return true;
    }
    // The platforms Qt will try, in order; the build's default is the X server.
    QList<QByteArray> platforms;
    for (const QByteArray& entry : qgetenv("QT_QPA_PLATFORM").split(';')) {
        const qsizetype options = entry.indexOf(':'); // "offscreen:size=800x600"
        const QByteArray name = (options < 0 ? entry : entry.first(options)).trimmed();
        if (!name.isEmpty()) {
            platforms.append(name);
        }
    }
    if (platforms.isEmpty()) {
        platforms.append("xcb");
    }
    for (const QByteArray& name : platforms) {
        if (name == "xcb") {
            if (xServerReachable()) {
                return true;
            }
        } else if (name.startsWith("wayland")) {
            if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
                return true;
            }
        } else {
            // Offscreen, a frame buffer and the like need no display server.
            return true;
        }
    }
    return false;
}

} // namespace velstrom
