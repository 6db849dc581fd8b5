#pragma once
// On X (and Wayland), Qt's accessibility bridge connects to the session bus the first time a
// widget tells of a change (the main window's first label), and the main thread waits there for
// the connection: 2 to 9 ms, longest where no bus runs and libdbus first tries to start one.
// The bus connection is one per process, made wherever it is first asked for; asked for on a
// thread of its own as soon as the application exists, it is made while the window's fonts are
// measured and its controls are built, and the bridge then finds it made or nearly so.

namespace velstrom::qtkit {

// Does nothing on platforms without that bridge (offscreen, a frame buffer): the program would
// never ask for the bus there.
void connectSessionBusAhead();

} // namespace velstrom::qtkit
