#pragma once
// The focus mark: a ring two pixels wide, a pixel clear of the focused control, painted by the
// dialog's client area under its controls. The style's own mark (a one-pixel border in a shade
// of the highlight) can hardly be told from the unfocused border; the ring's colour stands at
// 3:1 against the background it lies on and the control's border (readable_colours.h).

#include <QWidget>

namespace velstrom::qtkit {

// The client area of a dialog paints the ring around whichever of its controls has the focus.
void markFocusOn(QWidget* client);

// Where the ring lies around a control, in its client's coordinates.
QRect focusMarkRect(const QWidget* control);

} // namespace velstrom::qtkit
