#include "tests/support/other_opener.h"

#include "platform/file_access.h"

namespace velstrom::testing {

// Windows decides sharing by handle, not by process: a handle opened here keeps every other
// open out just as one in another copy of the program does.
OtherOpener::OtherOpener(const std::string& path) {
    FileError error;
    const OpenFile file = openUnshared(path, error);
    holder_ = file.native;
    holding_ = file.native != -1;
}

OtherOpener::~OtherOpener() {
    OpenFile file;
    file.native = holder_;
    closeFile(file);
}

} // namespace velstrom::testing
