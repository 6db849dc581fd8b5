#pragma once
// What a screen reader learns of the toolkit's windows through Qt's accessibility (AT-SPI on
// Linux): which windows are dialogs or alerts and what they say, which label names a value box,
// what a text box's scroll bars are, and the spoken form of a control's value.

#include <QString>
#include <QWidget>

namespace velstrom::qtkit {

struct DialogRecord;

// Words for a screen reader that a sighted user does not see: each time they are said, the
// screen reader hears of a notification being shown. Qt 6.4 sends AT-SPI name and description
// changes with the object where the text belongs, and Orca then says nothing; a notification
// that appears it speaks.
class SpokenNotice : public QWidget {
  public:
    // Made whole before it joins the window: Qt looks for its accessible interface as soon as
    // it is a child, and a half-made one would get a plain widget's.
    static SpokenNotice* addTo(QWidget* parent);
    // The one added to this parent, or nullptr.
    static SpokenNotice* of(QWidget* parent);
    void say(const QString& words);

  private:
    static constexpr const char* kObjectName = "velstrom-spoken-notice";
};

// Puts in place, once, the accessible interface of the toolkit's windows.
void installWindowAccessibility();

// For a widget of the toolkit's own classes, once it is whole: the interface that Qt made while
// it was being constructed gives way to its own.
void takeOwnAccessibleInterface(QWidget* widget);

// After a control was added to the dialog: a sunken label (a value box such as the record
// counter) is labelled by the label just before it, and the scroll bars of a text box are named
// after the label that leads to it.
void describeAddedControl(DialogRecord& dialog);

} // namespace velstrom::qtkit
