#pragma once
// The top-level widget of every toolkit dialog: the close box goes through the toolkit's own
// rules instead of Qt's, which would simply hide the window.

#include <QWidget>

#include "platform/dialog_toolkit.h"

namespace velstrom::qtkit {

class ToolkitWindow : public QWidget {
  public:
    ToolkitWindow(DialogHandle dialog, Qt::WindowFlags flags);
    DialogHandle dialog() const { return dialog_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    DialogHandle dialog_;
};

// The close box or Alt+F4: the dialog's handler gets the close event, and unless it handles it
// the dialog ends with 0. A window that takes no input (disabled under a modal one) ignores it.
void requestClose(DialogHandle dialog);

} // namespace velstrom::qtkit
