#include "tests/support/other_opener.h"

#include "tests/support/forked_holder_posix.h"

namespace velstrom::testing {

// A forked child holds the file, as a second copy of the program would.
OtherOpener::OtherOpener(const std::string& path) {
    const ForkedHolder holder = holdInForkedChild(path);
    holder_ = holder.child;
    release_ = holder.release;
    holding_ = holder.holding;
}

OtherOpener::~OtherOpener() {
    letGo({static_cast<pid_t>(holder_), static_cast<int>(release_), holding_});
}

} // namespace velstrom::testing
