#pragma once
// The application's style: the system's own, with the icons that Qt builds with a widget but
// shows only now and then looked up when first drawn.

class QApplication;

namespace velstrom::qtkit {

void useStyleWithDeferredIcons(QApplication& application);

} // namespace velstrom::qtkit
