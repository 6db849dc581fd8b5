// The spoken form of a control's value, told to a screen reader through Qt's accessibility.

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "platform/qt/qt_accessibility.h"
#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt/qt_text_codec.h"

namespace velstrom {

using namespace qtkit;

namespace {

// The control that reports the words while it has the focus. Once the focus leaves it, the
// words would be stale when the user comes back to it, so they go.
QPointer<QWidget>& tellingControl() {
    static QPointer<QWidget> control;
    return control;
}

// QWidget's setter raises the change event as well.
void setDescription(QWidget* widget, const QString& description) {
    widget->setAccessibleDescription(description);
}

SpokenNotice* spokenNoticeOf(DialogRecord& record) {
    if (!record.client) {
        return nullptr;
    }
    SpokenNotice* notice = SpokenNotice::of(record.client);
    if (!notice) {
        notice = SpokenNotice::addTo(record.client);
    }
    return notice;
}

void forgetWordsWhenFocusLeaves() {
    static const bool connected = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget*) {
            QPointer<QWidget>& telling = tellingControl();
            if (telling && telling == old) {
                setDescription(telling, QString());
                telling = nullptr;
            }
        });
        return true;
    }();
    (void)connected;
}

} // namespace

void announce(DialogHandle dialog, int id, std::string_view words) {
    DialogRecord* record = findDialogRecord(dialog);
    ControlRecord* control = record ? findControl(*record, id) : nullptr;
    if (!control || !control->widget) {
        return;
    }
    forgetWordsWhenFocusLeaves();
    const QString spoken = fromWindows1252(words.substr(0, words.find('\0')));
    control->widget->setAccessibleName(spoken);
    // Orca speaks a name or description change only of the control it has as the focus (the
    // focus may be in another window of the program, such as the Find dialog).
    QWidget* focused = QApplication::focusWidget();
    if (!focused && record->window) {
        focused = record->window->focusWidget();
    }
    QPointer<QWidget>& telling = tellingControl();
    if (telling && telling != focused) {
        setDescription(telling, QString());
    }
    telling = focused;
    if (focused) {
        // The same words again (Update on the same record) are no change to Qt; cleared first,
        // they are told again.
        setDescription(focused, QString());
        setDescription(focused, spoken);
    }
    if (SpokenNotice* notice = spokenNoticeOf(*record)) {
        notice->say(spoken);
    }
}

} // namespace velstrom
