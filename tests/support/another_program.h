#pragma once
// Another program, not a copy of Velstrom, that holds a file open with no sharing until it is
// destroyed: a process of its own, which writes no temporary file of a save beside it.

#include <cstdint>
#include <string>

namespace velstrom::testing {

class AnotherProgramHolding {
  public:
    explicit AnotherProgramHolding(const std::string& path);
    ~AnotherProgramHolding();
    AnotherProgramHolding(const AnotherProgramHolding&) = delete;
    AnotherProgramHolding& operator=(const AnotherProgramHolding&) = delete;
    bool holding() const { return holding_; }

  private:
    std::intptr_t process_ = -1;
    std::intptr_t release_ = -1; // the write end of the pipe whose closing lets the file go
    bool holding_ = false;
};

// In a test program started as the holder (VELSTROM_HOLD_FILE names the file), holds it and
// ends the program once told to let go; returns at once otherwise. Called first by main.
void holdFileIfAsked();

} // namespace velstrom::testing
