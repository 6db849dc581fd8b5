// Message boxes and the beep.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt/qt_text_codec.h"

namespace velstrom {

using namespace qtkit;

namespace {

constexpr std::uint32_t kButtonsMask = 0xF;
constexpr std::uint32_t kIconMask = 0xF0;
constexpr std::uint32_t kDefaultButtonMask = 0xF00;
constexpr std::uint32_t kModalityMask = 0x3000;

std::vector<MessageBoxShown>& shownBoxes() {
    static std::vector<MessageBoxShown> boxes;
    return boxes;
}

int beeps = 0;

// The buttons of each MB_ button set, in Windows' order, with the values it returns for them.
struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonChoice> buttonsFor(std::uint32_t set) {
    using B = QMessageBox;
    switch (set) {
    case 1:
        return {{B::Ok, 1}, {B::Cancel, 2}};
    case 2:
        return {{B::Abort, 3}, {B::Retry, 4}, {B::Ignore, 5}};
    case 3:
        return {{B::Yes, 6}, {B::No, 7}, {B::Cancel, 2}};
    case 4:
        return {{B::Yes, 6}, {B::No, 7}};
    case 5:
        return {{B::Retry, 4}, {B::Cancel, 2}};
    default:
        return {{B::Ok, 1}};
    }
}

QMessageBox::Icon iconFor(std::uint32_t icon) {
    switch (icon) {
    case 0x10:
        return QMessageBox::Critical;
    case 0x20:
        return QMessageBox::Question;
    case 0x30:
        return QMessageBox::Warning;
    case 0x40:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

namespace qtkit {
const std::vector<MessageBoxShown>& messageBoxesShown() {
    return shownBoxes();
}
int beepCount() {
    return beeps;
}
} // namespace qtkit

int messageBox(std::string_view text, std::uint32_t boxStyle, std::string_view caption) {
    ensureApplication();
    std::vector<ButtonChoice> choices = buttonsFor(boxStyle & kButtonsMask);
    QMessageBox box;
    box.setWindowTitle(caption.empty() ? QStringLiteral("Error") : fromWindows1252(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(lineBreaksToQt(fromWindows1252(text)));
    box.setIcon(iconFor(boxStyle & kIconMask));
    QMessageBox::StandardButtons buttons;
    for (const ButtonChoice& choice : choices) {
        buttons |= choice.button;
    }
    box.setStandardButtons(buttons);
    std::size_t defaultIndex = (boxStyle & kDefaultButtonMask) >> 8;
    box.setDefaultButton(choices[defaultIndex < choices.size() ? defaultIndex : 0].button);
    // Esc (and the close box) mean Cancel where there is one, and OK in a box with OK alone.
    for (const ButtonChoice& choice : choices) {
        if (choice.button == QMessageBox::Cancel) {
            box.setEscapeButton(QMessageBox::Cancel);
        }
    }
    if (choices.size() == 1) {
        box.setEscapeButton(choices.front().button);
    }
    box.setWindowModality(Qt::ApplicationModal);

    // A task-modal box disables every window of the program until it is answered.
    struct Disabled {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };
    std::vector<Disabled> disabled;
    if ((boxStyle & kModalityMask) == style::messageTaskModal) {
        for (DialogHandle dialog : allDialogs()) {
            DialogRecord* record = findDialogRecord(dialog);
            if (record->window && record->window->isEnabled()) {
                disabled.push_back({record->window, record->window->focusWidget()});
                record->window->setEnabled(false);
            }
        }
    }
    static std::uint64_t serial = 0;
    MessageBoxShown shown;
    shown.box = &box;
    shown.text = std::string(text.substr(0, text.find('\0')));
    shown.caption = caption.empty() ? std::string("Error") : std::string(caption);
    shown.style = boxStyle;
    shown.serial = ++serial;
    shownBoxes().push_back(shown);
    int pressed = box.exec();
    std::erase_if(shownBoxes(), [&](const MessageBoxShown& entry) { return entry.box == &box; });
    for (Disabled& entry : disabled) {
        if (entry.window) {
            entry.window->setEnabled(true);
            if (entry.focus) {
                entry.focus->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
    }
    for (const ButtonChoice& choice : choices) {
        if (choice.button == pressed) {
            return choice.result;
        }
    }
    return choices.size() == 1 ? choices.front().result : 2;
}

void beep() {
    ensureApplication();
    ++beeps;
    QApplication::beep();
}

} // namespace velstrom
