#include "platform/standard_streams.h"

namespace velstrom {

// POSIX streams carry bytes as they are.
void useBinaryStandardStreams() {}

} // namespace velstrom
