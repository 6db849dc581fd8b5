#include "platform/qt/qt_toolkit_window.h"

#include <QCloseEvent>

#include "platform/qt/qt_accessibility.h"
#include "platform/qt/qt_dialog_registry.h"

namespace velstrom::qtkit {

ToolkitWindow::ToolkitWindow(DialogHandle dialog, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), dialog_(dialog) {
    installWindowAccessibility();
    takeOwnAccessibleInterface(this);
}

void ToolkitWindow::closeEvent(QCloseEvent* event) {
    // Qt must never hide or delete the window by itself: the dialog's end is the toolkit's.
    event->ignore();
    requestClose(dialog_);
}

void requestClose(DialogHandle dialog) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record || record->destroying || !record->window || !acceptsInput(record->window)) {
        return;
    }
    if (record->handler && record->handler(dialog, kCloseEvent, 0, 0) != 0) {
        return;
    }
    record = findDialogRecord(dialog);
    if (record && !record->destroying) {
        endDialog(dialog, 0);
    }
}

} // namespace velstrom::qtkit
