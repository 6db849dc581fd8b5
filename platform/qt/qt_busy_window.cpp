// A window that waits for work done elsewhere: disabled, its events still handled.

#include <algorithm>
#include <mutex>

#include <QAccessible>
#include <QEventLoop>
#include <QTimer>

#include "platform/qt/qt_dialog_registry.h"

namespace velstrom {

using namespace qtkit;

namespace {

// The loop of the pumpEventsFor that runs, and a wake that came while none ran. A wake from
// another thread asks the loop to quit through its queue; the loop is let go only under the
// lock, so the request never reaches a loop that is gone.
std::mutex pumpLock;
QEventLoop* runningPump = nullptr;
bool wokenBeforePump = false;

} // namespace

void pumpEventsFor(int milliseconds) {
    ensureApplication();
    QEventLoop loop;
    {
        const std::lock_guard<std::mutex> hold(pumpLock);
        if (wokenBeforePump) {
            wokenBeforePump = false;
            milliseconds = 0;
        }
        runningPump = &loop;
    }
    QTimer::singleShot(std::max(milliseconds, 0), &loop, &QEventLoop::quit);
    loop.exec();
    const std::lock_guard<std::mutex> hold(pumpLock);
    runningPump = nullptr;
}

void wakeEventPump() {
    const std::lock_guard<std::mutex> hold(pumpLock);
    if (runningPump != nullptr) {
        QMetaObject::invokeMethod(runningPump, &QEventLoop::quit, Qt::QueuedConnection);
    } else {
        wokenBeforePump = true;
    }
}

bool screenReaderListening() {
    return QAccessible::isActive();
}

void enableDialog(DialogHandle dialog, bool enabled) {
    DialogRecord* record = findDialogRecord(dialog);
    if (record && !record->destroying && record->window) {
        record->window->setEnabled(enabled);
    }
}

} // namespace velstrom
