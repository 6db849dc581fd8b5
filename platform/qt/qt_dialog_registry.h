#pragma once
// The records behind the toolkit's handles, for the Qt implementation and for the GUI test
// driver. Nothing outside platform/qt and tests/support includes this header.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/dialog_toolkit.h"

class QApplication;
class QEventLoop;
class QMessageBox;

namespace velstrom::qtkit {

// The application object, made on first use: the program's main() knows nothing of Qt.
QApplication* ensureApplication();

struct ControlRecord {
    int id = 0;
    ControlKind kind = ControlKind::label;
    std::uint32_t style = 0;
    std::uint32_t extendedStyle = 0;
    DialogHandler handler = nullptr;
    QPointer<QWidget> widget;
    // The bytes the control was given; labels and buttons give them back as they are, a text
    // box where the user did not change it (shownText is what it held right after).
    std::string text;
    QString shownText;
    bool multiLine = false;
    bool wantReturn = false;
    bool tabStop = false;
    bool defaultButton = false;
    bool settingText = false; // the toolkit changes the text and notifies by itself
    Colour textColour = kSystemColour;
    Colour backgroundColour = kSystemColour;
};

struct DialogRecord {
    DialogHandle handle = 0;
    DialogHandle owner = 0;
    std::string caption;
    std::uint32_t style = 0;
    std::uint32_t extendedStyle = 0;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    QPointer<QWidget> window;
    QPointer<QWidget> client;
    QPointer<QWidget> menuBar;
    MenuHandle menu = 0;
    std::vector<ControlRecord> controls; // in the order they were added
    DialogHandler handler = nullptr;
    int* resultSlot = nullptr;
    QEventLoop* modalLoop = nullptr;
    std::uint64_t modalSerial = 0; // non-zero while a modal run is going on; newer runs larger
    std::vector<DialogHandle> heldDialogs; // the dialogs this modal run keeps from input
    int disableCount = 0;                  // modal runs that keep this one disabled
    QPointer<QWidget> focusBeforeDisable;  // given back when the window is enabled again
    bool destroying = false;
    bool positioned = false;
    int pendingFocusId = 0;
    bool hasPendingFocus = false;
    Colour textColour = kSystemColour;
    Colour backgroundColour = kSystemColour;
    std::map<std::string, std::uintptr_t, std::less<>> properties;
};

// nullptr for 0, for a handle never given out and for a destroyed dialog.
DialogRecord* findDialogRecord(DialogHandle dialog);
ControlRecord* findControl(DialogRecord& dialog, int id);
ControlRecord* findControl(DialogHandle dialog, int id);
// The dialog whose top-level window holds this widget (0 if it is none of the toolkit's).
DialogHandle dialogOfWidget(const QWidget* widget);
// The control record a widget (or one of its inner parts, like a text box's viewport) belongs to.
ControlRecord* controlOfWidget(DialogRecord& dialog, const QWidget* widget);
// Every living dialog, oldest first.
std::vector<DialogHandle> allDialogs();
// The innermost dialog now running under showModal (0 if none).
DialogHandle innermostModalDialog();

DialogHandle registerDialog(std::unique_ptr<DialogRecord> record);
void forgetDialog(DialogHandle dialog);
std::uint64_t nextModalSerial();
DialogHandle nextHandle();

// Command routing: the control's handler first, then the dialog's.
void sendCommand(DialogHandle dialog, int id, std::uint32_t notification);
// Destroys owned dialogs first, then sends the destroy event and drops the record.
void destroyDialog(DialogHandle dialog);

// The dialog font and its base units in pixels (average character width, height).
struct BaseUnits {
    int x = 0;
    int y = 0;
};
BaseUnits dialogBaseUnits();
int horizontalPixels(int dialogUnits);
int verticalPixels(int dialogUnits);
void applyDialogFont(QWidget* widget);

// Paint the colours set with setColors (or the system's where none are set).
void applyControlColours(ControlRecord& control);
void applyDialogColours(DialogRecord& dialog);
// The system's colours, pinned so that a coloured dialog does not pass its own on.
void pinSystemColours(QWidget* widget);

// Raises a window where the platform can (the offscreen one only warns).
void raiseWindow(QWidget* window);

// A modal run takes the input of every other window of the program: disables each living
// dialog except `except` (nested runs count), and gives the list back for releaseDialogs.
std::vector<DialogHandle> holdEveryOtherDialog(DialogHandle except);
void releaseDialogs(const std::vector<DialogHandle>& held);
// Whether a shown window of the program stays on top of the others; a modal window opened
// meanwhile must then stay on top too, or it would open beneath it.
bool topmostDialogShown();

// Whether the window takes user input now: enabled and not under another modal window.
bool acceptsInput(const QWidget* window);

// Message boxes, as they were asked for, for the driver to see what is on screen.
struct MessageBoxShown {
    QPointer<QMessageBox> box;
    std::string text;
    std::string caption;
    std::uint32_t style = 0;
    std::uint64_t serial = 0;
};
// The message boxes now running, innermost last.
const std::vector<MessageBoxShown>& messageBoxesShown();
int beepCount();

} // namespace velstrom::qtkit
