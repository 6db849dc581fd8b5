#pragma once
// The standard streams: as byte streams, for a tool whose output is a file's bytes; and the
// one message that the program gives before it has any window.

#include <string>
#include <string_view>
#include <vector>

namespace velstrom {

// After this, what is written to standard output arrives byte for byte (Windows would turn
// each line feed into CR LF) and standard input is read the same way.
void useBinaryStandardStreams();

// The command line after the program's name, each argument in UTF-8 as the file layer takes
// paths. Windows: from the wide command line, since argv holds the ANSI code page's spelling and
// loses every character that the code page lacks. POSIX: argv as it is.
std::vector<std::string> commandArguments(int argc, char** argv);

// Tells the user why the program could not start, where the user can see it: on the standard
// error stream, which a terminal shows; on Windows, whose window programs have no console, in a
// message box (shown only if the window system lets one be made).
void tellStartFailure(std::string_view text);

} // namespace velstrom
