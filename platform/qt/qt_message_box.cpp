// Message boxes and the beep.

#include <map>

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

// The widget of each box in the book's log, for the driver to answer it.
std::map<std::uint64_t, QPointer<QMessageBox>>& boxWidgets() {
    static std::map<std::uint64_t, QPointer<QMessageBox>> widgets;
    return widgets;
}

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
QMessageBox* messageBoxWidget(std::uint64_t serial) {
    auto found = boxWidgets().find(serial);
    return found == boxWidgets().end() ? nullptr : found->second.data();
}
} // namespace qtkit

int messageBox(std::string_view text, std::uint32_t boxStyle, std::string_view caption) {
    ensureApplication();
    std::vector<ButtonChoice> choices = buttonsFor(boxStyle & kButtonsMask);
    QMessageBox box;
    box.setWindowTitle(caption.empty() ? fromWindows1252(kDefaultMessageBoxCaption)
                                       : fromWindows1252(caption));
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

    // Every box is task-modal: no window of the program takes input until it is answered (a
    // Find dialog left usable could change the record the box is about), and it opens above
    // a window of the program that stays on top.
    if (topmostDialogShown()) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    QPointer<QWidget> activeBefore = QApplication::activeWindow();
    std::vector<DialogHandle> held = holdEveryOtherDialog(0);
    std::uint64_t serial = noteMessageBoxShown(text, boxStyle, caption);
    boxWidgets()[serial] = &box;
    int pressed = box.exec();
    boxWidgets().erase(serial);
    noteMessageBoxClosed(serial);
    releaseDialogs(std::move(held));
    // Windows activates the window that was active before the box.
    if (activeBefore && activeBefore->isVisible()) {
        raiseWindow(activeBefore);
        activeBefore->activateWindow();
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
    noteBeep();
    QApplication::beep();
}

} // namespace velstrom
