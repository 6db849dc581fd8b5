#pragma once

class QApplication;

namespace velstrom::qtkit {

// Enter, Esc, Tab and Alt+F4 in the toolkit's dialogs follow the dialog manager's rules, not
// Qt's. A filter on the application object sees those keys before the focused control does.
void installKeyFilter(QApplication* app);

} // namespace velstrom::qtkit
