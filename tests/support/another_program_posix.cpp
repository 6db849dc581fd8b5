#include "tests/support/another_program.h"

#include "tests/support/forked_holder_posix.h"

namespace velstrom::testing {

// A forked child holds the file (its lock, as another program that locks it would).
AnotherProgramHolding::AnotherProgramHolding(const std::string& path) {
    const ForkedHolder holder = holdInForkedChild(path);
    process_ = holder.child;
    release_ = holder.release;
    holding_ = holder.holding;
}

AnotherProgramHolding::~AnotherProgramHolding() {
    letGo({static_cast<pid_t>(process_), static_cast<int>(release_), holding_});
}

void holdFileIfAsked() {}

} // namespace velstrom::testing
