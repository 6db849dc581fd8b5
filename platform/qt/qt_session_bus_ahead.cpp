#include "platform/qt/qt_session_bus_ahead.h"

#include <system_error>
#include <thread>

#include <QDBusConnection>
#include <QGuiApplication>

namespace velstrom::qtkit {

namespace {

// Joined at the end of the program at the latest; the connection takes milliseconds.
struct AheadThread {
    std::thread thread;
    ~AheadThread() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

AheadThread& aheadThread() {
    static AheadThread ahead;
    return ahead;
}

} // namespace

void connectSessionBusAhead() {
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) {
        return;
    }
    AheadThread& ahead = aheadThread();
    if (ahead.thread.joinable()) {
        return;
    }
    try {
        ahead.thread = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
        // No thread to spare: the bridge connects when it first needs the bus, as before.
    }
}

} // namespace velstrom::qtkit
