// A window that waits for work done elsewhere: disabled, its events still handled.

#include <algorithm>

#include <QEventLoop>
#include <QTimer>

#include "platform/qt/qt_dialog_registry.h"

namespace velstrom {

using namespace qtkit;

void pumpEventsFor(int milliseconds) {
    ensureApplication();
    QEventLoop loop;
    QTimer::singleShot(std::max(milliseconds, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

void enableDialog(DialogHandle dialog, bool enabled) {
    DialogRecord* record = findDialogRecord(dialog);
    if (record && !record->destroying && record->window) {
        record->window->setEnabled(enabled);
    }
}

} // namespace velstrom
