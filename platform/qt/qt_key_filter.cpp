#include "platform/qt/qt_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt/qt_text_codec.h"
#include "platform/qt/qt_toolkit_window.h"

namespace velstrom::qtkit {

namespace {

enum class DialogKey { none, enter, escape, tab, backtab, close, mnemonic, menu };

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
    case Qt::Key_F10:
        return modifiers == Qt::NoModifier ? DialogKey::menu : DialogKey::none;
    default:
        if (modifiers == Qt::AltModifier && key.key() > 0x20 && key.key() < 0x10000) {
            return DialogKey::mnemonic;
        }
        return DialogKey::none;
    }
}

// The character after a single "&" in a control's text, upper-cased; none if there is none.
QChar mnemonicOf(const ControlRecord& control) {
    QString text = fromWindows1252(control.text);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&') {
                return text[i + 1].toUpper();
            }
            ++i;
        }
    }
    return {};
}

bool usable(const ControlRecord& control) {
    return control.widget && control.widget->isEnabled() &&
           control.widget->isVisibleTo(control.widget->window());
}

// The control an Alt+letter goes to: the next one after the focus with that mnemonic, so that
// pressing it again visits the others that share the letter.
ControlRecord* mnemonicTarget(DialogRecord& record, ControlRecord* focused, QChar letter) {
    auto count = static_cast<int>(record.controls.size());
    int start = focused ? static_cast<int>(focused - record.controls.data()) : -1;
    for (int step = 1; step <= count; ++step) {
        ControlRecord& candidate =
            record.controls[static_cast<std::size_t>((start + step + count) % count)];
        bool prefixed = candidate.kind == ControlKind::button ||
                        (candidate.kind == ControlKind::label && !(candidate.style & 0x80));
        if (prefixed && usable(candidate) && mnemonicOf(candidate) == letter) {
            return &candidate;
        }
    }
    return nullptr;
}

// A label's mnemonic leads to the control added after it; a button's clicks it at once.
void onMnemonic(DialogHandle dialog, DialogRecord& record, ControlRecord& target) {
    ControlRecord* control = &target;
    if (target.kind == ControlKind::label) {
        std::size_t next = static_cast<std::size_t>(&target - record.controls.data()) + 1;
        if (next >= record.controls.size() || !usable(record.controls[next])) {
            return;
        }
        control = &record.controls[next];
    }
    if (control->kind == ControlKind::button) {
        sendCommand(dialog, control->id, kClickedNotification);
    } else if (control->kind == ControlKind::textBox) {
        control->widget->setFocus(Qt::ShortcutFocusReason);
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

// F10 is Windows' other way into the menu bar beside Alt pressed and released alone. Qt's menu
// bar takes the keys (highlighting its first menu) on Alt alone, and leaves again on a second
// one; it is handed exactly that.
void toggleMenuMode(DialogRecord& record) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != record.window) {
        target = record.window;
    }
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    override.ignore();
    QCoreApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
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
        if (key == DialogKey::menu) {
            if (!record->menuBar || !acceptsInput(record->window)) {
                return false;
            }
            if (event->type() == QEvent::KeyPress) {
                toggleMenuMode(*record);
            }
            event->accept();
            return true;
        }
        // In menu mode the menu bar takes the keys: Esc leaves the menu, not the window.
        if (qobject_cast<QMenuBar*>(widget)) {
            return false;
        }
        ControlRecord* focused = controlOfWidget(*record, widget);
        if (key == DialogKey::mnemonic) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            QChar letter = QChar(static_cast<char16_t>(keyEvent->key())).toUpper();
            // Controls come before the menu bar: a letter no control has goes to the menus.
            if (!acceptsInput(record->window) || !mnemonicTarget(*record, focused, letter)) {
                return false;
            }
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
        case DialogKey::mnemonic: {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            QChar letter = QChar(static_cast<char16_t>(keyEvent->key())).toUpper();
            if (ControlRecord* target = mnemonicTarget(*record, focused, letter)) {
                onMnemonic(dialog, *record, *target);
            }
            break;
        }
        case DialogKey::none:
        case DialogKey::menu:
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
