#include "platform/qt/qt_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt/qt_toolkit_window.h"

namespace velstrom::qtkit {

namespace {

enum class DialogKey { none, enter, escape, tab, backtab, close };

DialogKey classify(const QKeyEvent& key) {
    Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return (modifiers & Qt::AltModifier) ? DialogKey::none : DialogKey::enter;
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier ? DialogKey::escape : DialogKey::none;
    case Qt::Key_Tab:
        if (modifiers == Qt::NoModifier) {
            return DialogKey::tab;
        }
        return modifiers == Qt::ShiftModifier ? DialogKey::backtab : DialogKey::none;
    case Qt::Key_Backtab:
        return (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier ? DialogKey::backtab
                                                                  : DialogKey::none;
    case Qt::Key_F4:
        return modifiers == Qt::AltModifier ? DialogKey::close : DialogKey::none;
    default:
        return DialogKey::none;
    }
}

// A command a key sends goes nowhere when the control that holds its id is disabled.
void sendKeyCommand(DialogHandle dialog, int id) {
    ControlRecord* control = findControl(dialog, id);
    if (control && !control->widget->isEnabled()) {
        return;
    }
    sendCommand(dialog, id, kClickedNotification);
}

void onEnter(DialogHandle dialog, ControlRecord* focused) {
    if (focused && focused->multiLine && focused->wantReturn) {
        // Shift+Enter would give Qt's line separator; the program's texts know only CR LF.
        auto* edit = static_cast<QPlainTextEdit*>(focused->widget.data());
        edit->textCursor().insertText(QStringLiteral("\n"));
        edit->ensureCursorVisible();
        return;
    }
    // A focused push button is the default one for as long as it has the focus.
    if (focused && focused->kind == ControlKind::button) {
        sendKeyCommand(dialog, focused->id);
        return;
    }
    DialogRecord* record = findDialogRecord(dialog);
    for (ControlRecord& control : record->controls) {
        if (control.kind == ControlKind::button && control.defaultButton && control.widget) {
            sendKeyCommand(dialog, control.id);
            return;
        }
    }
    sendKeyCommand(dialog, kOkCommand);
}

bool takesTabFocus(const ControlRecord& control) {
    return control.tabStop && control.widget && control.widget->isEnabled() &&
           control.widget->isVisibleTo(control.widget->window());
}

void moveFocus(DialogRecord& record, ControlRecord* focused, bool forward) {
    auto count = static_cast<int>(record.controls.size());
    if (count == 0) {
        return;
    }
    int start = focused ? static_cast<int>(focused - record.controls.data()) : (forward ? -1 : 0);
    for (int step = 1; step <= count; ++step) {
        int index = forward ? (start + step) % count : ((start - step) % count + count) % count;
        ControlRecord& candidate = record.controls[static_cast<std::size_t>(index)];
        if (takesTabFocus(candidate)) {
            candidate.widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

class KeyFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) {
            return false;
        }
        DialogKey key = classify(*static_cast<QKeyEvent*>(event));
        if (key == DialogKey::none) {
            return false;
        }
        DialogHandle dialog = dialogOfWidget(widget);
        DialogRecord* record = findDialogRecord(dialog);
        if (!record || record->destroying) {
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            // Claim the key so that no shortcut takes it; it comes back as a key press.
            event->accept();
            return true;
        }
        // Keys reach the focus widget of a disabled window too; that window ignores them.
        if (!acceptsInput(record->window)) {
            return true;
        }
        ControlRecord* focused = controlOfWidget(*record, widget);
        switch (key) {
        case DialogKey::enter:
            onEnter(dialog, focused);
            break;
        case DialogKey::escape:
            sendKeyCommand(dialog, kCancelCommand);
            break;
        case DialogKey::tab:
        case DialogKey::backtab:
            moveFocus(*record, focused, key == DialogKey::tab);
            break;
        case DialogKey::close:
            requestClose(dialog);
            break;
        case DialogKey::none:
            break;
        }
        return true;
    }
};

} // namespace

void installKeyFilter(QApplication* app) {
    app->installEventFilter(new KeyFilter(app));
}

} // namespace velstrom::qtkit
