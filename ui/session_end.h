#pragma once
// The end of the session around the open window (a log-off, a shut-down, a signal, the display
// going away) is a close: the changed table is saved exactly as a close saves it (sorted, the
// same bytes, the same look for another program's change, a side file where the data file
// cannot take it), and a save already running is finished, not cut.

#include "platform/session_end.h"

namespace velstrom {

// The program's SessionEndHandler. Where the display still lives, the save shows itself as a
// close's save does and the main window ends; nothing is asked, since no one may be there to
// answer. Where the session gives a deadline, a data file that another program holds is not
// waited for: the changes go to a side file at once. What the user would have been told goes
// to the standard error stream, which a desktop session keeps in its log.
void saveBeforeSessionEnds(const SessionEnd& end);

} // namespace velstrom
