#pragma once
// The end of the session around the program, while its window is still open: a log-off or a
// shut-down, the session manager's end, a signal to end (SIGTERM, SIGHUP, SIGINT), the display
// going away, a console's close. The platform notices it and tells the program in the
// program's own flow, never inside a signal handler; what the program then does (save as a
// close does) is the program's rule, not the platform's.

namespace velstrom {

struct SessionEnd {
    // How long the session waits for the program before it ends it anyway, in milliseconds;
    // 0 when it names no limit.
    int deadlineMilliseconds = 0;
    // False once the display is gone: nothing may then be shown, asked or drawn.
    bool displayAlive = true;
};

// Returns once the changed table is safe (saved, or in a side file) or there was nothing to
// save; a save already running has ended by then. The platform then ends the program its own
// way (a signal its default end, a log-off as the system expects).
using SessionEndHandler = void (*)(const SessionEnd& end);

// From now on, an end of the session is told to handler, once. Called when the window is about
// to run (an end before that loses nothing, since nothing was changed yet), and with nullptr
// once the program is done with its table: an end then is the platform's own again, as
// before the watch.
void watchSessionEnd(SessionEndHandler handler);

} // namespace velstrom
