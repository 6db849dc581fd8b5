// Message boxes and the beep.

#include <map>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/message_box_protocol.h"
#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt/qt_text_codec.h"

namespace velstrom {

using namespace qtkit;

namespace {

constexpr std::uint32_t kIconMask = 0xF0;

// The widget of each box in the book's log, for the driver to answer it.
std::map<std::uint64_t, QPointer<QMessageBox>>& boxWidgets() {
    static std::map<std::uint64_t, QPointer<QMessageBox>> widgets;
    return widgets;
}

// Qt's button for each of Windows' answers.
QMessageBox::StandardButton buttonFor(int answer) {
    struct Button {
        int answer;
        QMessageBox::StandardButton button;
    };
    static constexpr Button kButtons[] = {
        {boxAnswer::ok, QMessageBox::Ok},         {boxAnswer::cancel, QMessageBox::Cancel},
        {boxAnswer::abort, QMessageBox::Abort},   {boxAnswer::retry, QMessageBox::Retry},
        {boxAnswer::ignore, QMessageBox::Ignore}, {boxAnswer::yes, QMessageBox::Yes},
        {boxAnswer::no, QMessageBox::No}};
    for (const Button& button : kButtons) {
        if (button.answer == answer) {
            return button.button;
        }
    }
    return QMessageBox::Ok;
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
    const MessageBoxButtons buttons = messageBoxButtons(boxStyle);
    QMessageBox box;
    box.setWindowTitle(caption.empty() ? fromWindows1252(kDefaultMessageBoxCaption)
                                       : fromWindows1252(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(lineBreaksToQt(fromWindows1252(text)));
    box.setIcon(iconFor(boxStyle & kIconMask));
    QMessageBox::StandardButtons shown;
    for (int answer : buttons.answers) {
        shown |= buttonFor(answer);
    }
    box.setStandardButtons(shown);
    box.setDefaultButton(buttonFor(buttons.answers[buttons.defaultIndex]));
    if (buttons.escapeAnswer != 0) {
        box.setEscapeButton(buttonFor(buttons.escapeAnswer));
    }
    box.setWindowModality(Qt::ApplicationModal);
    // It opens above a window of the program that stays on top.
    if (topmostDialogShown()) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    QPointer<QWidget> activeBefore = QApplication::activeWindow();
    const int pressed =
        runMessageBox(dialogBook(), text, boxStyle, caption, [&](std::uint64_t serial) {
            boxWidgets()[serial] = &box;
            const int button = box.exec();
            boxWidgets().erase(serial);
            return button;
        });
    // Windows activates the window that was active before the box.
    if (activeBefore && activeBefore->isVisible()) {
        raiseWindow(activeBefore);
        activeBefore->activateWindow();
    }
    for (int answer : buttons.answers) {
        if (buttonFor(answer) == pressed) {
            return answer;
        }
    }
    return buttons.closedAnswer;
}

void beep() {
    ensureApplication();
    noteBeep();
    QApplication::beep();
}

} // namespace velstrom
