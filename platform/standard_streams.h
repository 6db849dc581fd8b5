#pragma once
// The standard streams: as byte streams, for a tool whose output is a file's bytes; and the
// one message that the program gives before it has any window.

#include <string_view>

namespace velstrom {

// After this, what is written to standard output arrives byte for byte (Windows would turn
// each line feed into CR LF) and standard input is read the same way.
void useBinaryStandardStreams();

// Tells the user why the program could not start, where the user can see it: on the standard
// error stream, which a terminal shows; on Windows, whose window programs have no console, in a
// message box (shown only if the window system lets one be made).
void tellStartFailure(std::string_view text);

} // namespace velstrom
