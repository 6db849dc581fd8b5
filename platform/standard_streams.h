#pragma once
// The standard input and output as byte streams, for a tool whose output is a file's bytes.

namespace velstrom {

// After this, what is written to standard output arrives byte for byte (Windows would turn
// each line feed into CR LF) and standard input is read the same way.
void useBinaryStandardStreams();

} // namespace velstrom
