// Showing dialogs, modal and modeless runs, and the end of a dialog.

#include <algorithm>

#include <QApplication>
#include <QEventLoop>
#include <QLayout>
#include <QScreen>
#include <QWindow>

#include "platform/qt/qt_dialog_registry.h"

namespace velstrom {

using namespace qtkit;

namespace {

void placeWindow(DialogRecord& record) {
    QWidget* window = record.window;
    window->layout()->activate();
    window->adjustSize();
    DialogRecord* owner = findDialogRecord(record.owner);
    QScreen* screen = owner && owner->window ? owner->window->screen() : nullptr;
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    QPoint position;
    if (record.style & style::centred) {
        QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
        QSize size = window->frameGeometry().size();
        // A window larger than the free area keeps its title bar and its left edge on it.
        position = QPoint(area.x() + std::max(0, (area.width() - size.width()) / 2),
                          area.y() + std::max(0, (area.height() - size.height()) / 2));
    } else {
        // Without DS_CENTER the position counts from the owner's client area, or the screen.
        QPoint origin;
        if (owner && owner->client) {
            origin = owner->client->mapToGlobal(QPoint(0, 0));
        } else if (screen) {
            origin = screen->geometry().topLeft();
        }
        position =
            origin + QPoint(horizontalPixels(record, record.x), verticalPixels(record, record.y));
    }
    window->move(position);
    record.positioned = true;
}

// Over a window that stays on top, a modal window must stay on top as well to be seen at all.
void keepOnTop(DialogRecord& record) {
    record.window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// An owned window stays above its owner. New window flags give a window a new native window,
// which has forgotten its owner: it is told again just before it is shown.
void tieToOwner(DialogRecord& record) {
    DialogRecord* owner = findDialogRecord(record.owner);
    if (owner && owner->window) {
        record.window->winId();
        record.window->windowHandle()->setTransientParent(owner->window->windowHandle());
    }
}

// The dialog manager's first focus: the first control that Tab reaches.
void giveFirstFocus(DialogRecord& record) {
    if (record.window->focusWidget()) {
        return;
    }
    for (ControlRecord& control : record.controls) {
        if (control.tabStop && control.widget && control.widget->isEnabled()) {
            control.widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void showDialogWindow(DialogRecord& record, bool activate) {
    if (!record.positioned) {
        placeWindow(record);
    }
    tieToOwner(record);
    record.window->show();
    if (activate) {
        raiseWindow(record.window);
        record.window->activateWindow();
    }
    giveFirstFocus(record);
}

} // namespace

bool showModal(DialogHandle dialog, DialogHandler handler, int* result) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record || record->destroying || !record->window || record->modalLoop) {
        return false;
    }
    record->handler = handler;
    record->resultSlot = result;
    // No other window of the program takes input meanwhile, the owner's modeless tool windows
    // (a Find dialog) included: a click there would act on what the modal window is about.
    record->heldDialogs = holdEveryOtherDialog(dialog);
    if (topmostDialogShown()) {
        keepOnTop(*record);
    }
    QEventLoop loop;
    record->modalLoop = &loop;
    record->modalSerial = dialogBook().nextModalSerial();
    DialogHandle owner = record->owner;
    showDialogWindow(*record, true);
    // The dialog may already have ended while it was shown; the loop would then never stop.
    if (DialogRecord* still = findDialogRecord(dialog); still && !still->destroying) {
        loop.exec(QEventLoop::DialogExec);
    }
    if (DialogRecord* still = findDialogRecord(dialog)) {
        still->modalLoop = nullptr;
    }
    if (DialogRecord* ownerRecord = findDialogRecord(owner); ownerRecord && ownerRecord->window) {
        raiseWindow(ownerRecord->window);
        ownerRecord->window->activateWindow();
    }
    return true;
}

void endDialog(DialogHandle dialog, int result) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record) {
        return;
    }
    record->giveResult(result);
    destroyDialog(dialog);
}

bool showModeless(DialogHandle dialog, DialogHandler handler) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record || record->destroying || !record->window) {
        return false;
    }
    record->handler = handler;
    showDialogWindow(*record, true);
    return true;
}

void pumpEvent() {
    ensureApplication();
    // Sleeps in the event dispatcher until something arrives: an idle program costs nothing.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

DialogSize dialogSize(DialogHandle dialog) {
    return dialogBook().dialogSize(dialog);
}

void showState(DialogHandle dialog, int state) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record || record->destroying || !record->window) {
        return;
    }
    QWidget* window = record->window;
    switch (state) {
    case 0: // hide
        window->hide();
        break;
    case 2: // minimised
    case 6:
    case 7:
        if (!record->positioned) {
            placeWindow(*record);
        }
        window->showMinimized();
        break;
    case 4: // shown, not activated
    case 8:
        showDialogWindow(*record, false);
        break;
    default: // 1 normal, 5 shown, 9 restored, and the rest
        if (!record->positioned) {
            placeWindow(*record);
        }
        window->showNormal();
        raiseWindow(window);
        window->activateWindow();
        giveFirstFocus(*record);
        break;
    }
}

} // namespace velstrom
