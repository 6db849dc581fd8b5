#include "platform/qt/qt_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>

#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt/qt_line_edit_accessible.h"
#include "platform/qt/qt_text_codec.h"
#include "platform/qt/qt_toolkit_window.h"

namespace velstrom::qtkit {

namespace {

// A label that a mnemonic or a value box points at names that control; a screen reader reads
// it with the control, so it is no part of what the window itself says.
bool namesAnotherControl(const QLabel* label) {
    return label->buddy() != nullptr;
}

// A plain QWidget window is a "filler" to AT-SPI, and a screen reader then reads only its title
// and the focused button: a question would be answered unheard. An owned window of labels and
// buttons only (a question, a notice, the About box) is an alert, whose text the screen reader
// speaks as it opens; an owned window with a text box is a dialog; the main window a frame.
class ToolkitWindowAccessible : public QAccessibleWidget {
  public:
    explicit ToolkitWindowAccessible(ToolkitWindow* window)
        : QAccessibleWidget(window, QAccessible::Window), dialog_(window->dialog()) {}

    QAccessible::Role role() const override {
        const DialogRecord* record = findDialogRecord(dialog_);
        if (!record || record->owner == 0) {
            return QAccessible::Window;
        }
        for (const ControlRecord& control : record->controls) {
            if (control.kind == ControlKind::textBox) {
                return QAccessible::Dialog;
            }
        }
        return QAccessible::AlertMessage;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const DialogRecord* record = findDialogRecord(dialog_)) {
            state.modal = record->modalSerial != 0;
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return widget()->windowTitle();
        case QAccessible::Description:
            return role() == QAccessible::AlertMessage ? whatTheWindowSays() : QString();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

  private:
    // The texts of its labels that name no other control, in the order they were added, each
    // line break a space: what a sighted user reads in the window.
    QString whatTheWindowSays() const {
        const DialogRecord* record = findDialogRecord(dialog_);
        if (!record) {
            return {};
        }
        QStringList texts;
        for (const ControlRecord& control : record->controls) {
            const auto* label = qobject_cast<const QLabel*>(control.widget.data());
            if (control.kind != ControlKind::label || !label || namesAnotherControl(label)) {
                continue;
            }
            const QString text = label->text().simplified();
            if (!text.isEmpty()) {
                texts << text;
            }
        }
        return texts.join(u' ');
    }

    DialogHandle dialog_;
};

QAccessibleInterface* toolkitWindowInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit")) {
        auto* edit = qobject_cast<QLineEdit*>(object);
        return edit && dialogOfWidget(edit) != 0 ? lineEditInterface(edit) : nullptr;
    }
    // ToolkitWindow has no meta-object of its own: Qt asks for it under its base's name.
    if (className != QLatin1String("QWidget")) {
        return nullptr;
    }
    if (auto* window = dynamic_cast<ToolkitWindow*>(object)) {
        return new ToolkitWindowAccessible(window);
    }
    if (auto* notice = dynamic_cast<SpokenNotice*>(object)) {
        return new QAccessibleWidget(notice, QAccessible::Notification);
    }
    return nullptr;
}

QString withoutMnemonic(QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void nameScrollBars(QPlainTextEdit* box, const QString& boxName) {
    box->horizontalScrollBar()->setAccessibleName(boxName + QStringLiteral(" horizontal"));
    box->verticalScrollBar()->setAccessibleName(boxName + QStringLiteral(" vertical"));
}

} // namespace

SpokenNotice* SpokenNotice::addTo(QWidget* parent) {
    auto* notice = new SpokenNotice;
    notice->setObjectName(QLatin1String(kObjectName));
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setParent(parent);
    takeOwnAccessibleInterface(notice);
    // Nothing to paint: a pixel in the corner, under the window's own background.
    notice->setGeometry(0, 0, 1, 1);
    notice->lower();
    return notice;
}

SpokenNotice* SpokenNotice::of(QWidget* parent) {
    // findChild by class would take any widget: this class has no meta-object of its own.
    auto* found =
        parent->findChild<QWidget*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
    return dynamic_cast<SpokenNotice*>(found);
}

void SpokenNotice::say(const QString& words) {
    setAccessibleName(words);
    // The notification is announced as it becomes shown.
    hide();
    show();
}

void takeOwnAccessibleInterface(QWidget* widget) {
    // Qt asks for a widget's interface while the widget is still being made (as a plain
    // QWidget, before its own class exists) and keeps what it got; dropped, it is asked again.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void installWindowAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(toolkitWindowInterface);
        return true;
    }();
    (void)installed;
}

void describeAddedControl(DialogRecord& dialog) {
    const std::size_t count = dialog.controls.size();
    if (count < 2) {
        return;
    }
    ControlRecord& added = dialog.controls[count - 1];
    ControlRecord& previous = dialog.controls[count - 2];
    auto* label = qobject_cast<QLabel*>(previous.widget.data());
    if (previous.kind != ControlKind::label || !label || !added.widget) {
        return;
    }
    const bool valueBox =
        added.kind == ControlKind::label && (added.style & style::labelSunken) != 0;
    if (valueBox && !label->buddy()) {
        // Qt reports a label's buddy as labelled by it; a label with no "&" gets no shortcut.
        label->setBuddy(added.widget);
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(added.widget.data())) {
        nameScrollBars(box, withoutMnemonic(fromWindows1252(previous.text)));
    }
}

} // namespace velstrom::qtkit
