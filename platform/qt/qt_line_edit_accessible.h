#pragma once
// What a screen reader reads of a one-line text box. Qt 6.4's own interface for a line edit
// reports the text attributes of each character as a run of no characters (offset to offset);
// Orca 43 builds what it speaks of a focused box from those runs and drops the last character
// ("1050" is heard "105"). This interface reports the box's text as one run of default
// attributes and otherwise answers as a line edit does.

#include <QAccessibleInterface>
#include <QLineEdit>

namespace velstrom::qtkit {

// The interface for a line edit of the toolkit's, for the toolkit's accessibility factory.
QAccessibleInterface* lineEditInterface(QLineEdit* edit);

} // namespace velstrom::qtkit
