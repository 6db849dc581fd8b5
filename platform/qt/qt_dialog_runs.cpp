// Showing dialogs, modal and modeless runs, and the end of a dialog: the protocol's native half.

#include <QApplication>
#include <QEventLoop>
#include <QLayout>
#include <QScreen>
#include <QWindow>

#include "platform/dialog_protocol.h"
#include "platform/qt/qt_dialog_registry.h"

namespace velstrom {

using namespace qtkit;

namespace {

// An owned window stays above its owner. New window flags give a window a new native window,
// which has forgotten its owner: it is told again just before it is shown.
void tieToOwner(DialogRecord& record) {
    DialogRecord* owner = findDialogRecord(record.owner);
    if (owner && owner->window) {
        record.window->winId();
        record.window->windowHandle()->setTransientParent(owner->window->windowHandle());
    }
}

void activate(QWidget* window) {
    raiseWindow(window);
    window->activateWindow();
}

class QtDialogRenderer final : public DialogRenderer {
  public:
    PlacementFacts placementFacts(DialogHandle dialog) override {
        DialogRecord& record = *findDialogRecord(dialog);
        QWidget* window = record.window;
        window->layout()->activate();
        window->adjustSize();
        DialogRecord* owner = findDialogRecord(record.owner);
        QScreen* screen = owner && owner->window ? owner->window->screen() : nullptr;
        if (!screen) {
            screen = QGuiApplication::primaryScreen();
        }
        PlacementFacts facts;
        const QSize size = window->frameGeometry().size();
        facts.frameWidth = size.width();
        facts.frameHeight = size.height();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
        facts.freeArea = {area.x(), area.y(), area.width(), area.height()};
        QPoint origin;
        if (owner && owner->client) {
            origin = owner->client->mapToGlobal(QPoint(0, 0));
        } else if (screen) {
            origin = screen->geometry().topLeft();
        }
        facts.originX = origin.x();
        facts.originY = origin.y();
        return facts;
    }
    void moveWindow(DialogHandle dialog, ScreenPoint position) override {
        findDialogRecord(dialog)->window->move(position.x, position.y);
    }
    void showWindow(DialogHandle dialog) override {
        DialogRecord& record = *findDialogRecord(dialog);
        tieToOwner(record);
        record.window->show();
        activate(record.window);
    }
    bool showInState(DialogHandle dialog, int state) override {
        DialogRecord& record = *findDialogRecord(dialog);
        QWidget* window = record.window;
        switch (state) {
        case 0: // hide
            window->hide();
            return false;
        case 2: // minimised
        case 6:
        case 7:
            window->showMinimized();
            return false;
        case 4: // shown, not activated
        case 8:
            tieToOwner(record);
            window->show();
            // Qt keeps the focus widget of an inactive window for when it is activated.
            return true;
        default: // 1 normal, 5 shown, 9 restored, and the rest
            window->showNormal();
            activate(window);
            return true;
        }
    }
    bool isShown(DialogHandle dialog) override {
        return findDialogRecord(dialog)->window->isVisible();
    }
    void activateWindow(DialogHandle dialog) override {
        activate(findDialogRecord(dialog)->window);
    }
    bool topmostDialogShown() override { return qtkit::topmostDialogShown(); }
    // Over a window that stays on top, a modal window must stay on top as well to be seen at all.
    void keepOnTop(DialogHandle dialog) override {
        findDialogRecord(dialog)->window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }

    void focusControl(DialogHandle dialog, int id) override {
        DialogRecord& record = *findDialogRecord(dialog);
        // Focus into another window of the program makes that window the active one.
        if (record.window->isVisible() && !record.window->isActiveWindow()) {
            activate(record.window);
        }
        findControl(record, id)->widget->setFocus(Qt::OtherFocusReason);
    }
    bool focusIsInside(DialogHandle dialog) override {
        return findDialogRecord(dialog)->window->focusWidget() != nullptr;
    }
    void focusFirstTabStop(DialogHandle dialog) override {
        for (ControlRecord& control : findDialogRecord(dialog)->controls) {
            if (control.tabStop && control.widget && control.widget->isEnabled()) {
                control.widget->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }

    void runModalLoop(DialogHandle dialog) override {
        QEventLoop loop;
        findDialogRecord(dialog)->modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        if (DialogRecord* still = findDialogRecord(dialog)) {
            still->modalLoop = nullptr;
        }
    }
    void destroyDialog(DialogHandle dialog) override { qtkit::destroyDialog(dialog); }

    void repaintColours(DialogHandle dialog, int controlIndex) override {
        DialogRecord& record = *findDialogRecord(dialog);
        if (controlIndex == kWholeDialog) {
            applyDialogColours(record);
        } else {
            refreshControlColours(record, record.controls[static_cast<std::size_t>(controlIndex)]);
        }
    }
};

} // namespace

DialogOperations& toolkitDialogs() {
    static QtDialogRenderer renderer;
    static DialogProtocol<DialogRecord> protocol(dialogBook(), renderer);
    return protocol;
}

void pumpEvent() {
    ensureApplication();
    // Sleeps in the event dispatcher until something arrives: an idle program costs nothing.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace velstrom
