#pragma once
// Another opener that holds a file open with no sharing until it is destroyed: a second copy
// of the program in the middle of its load or save.

#include <cstdint>
#include <string>

namespace velstrom::testing {

class OtherOpener {
  public:
    explicit OtherOpener(const std::string& path);
    ~OtherOpener();
    OtherOpener(const OtherOpener&) = delete;
    OtherOpener& operator=(const OtherOpener&) = delete;
    bool holding() const { return holding_; }

  private:
    std::intptr_t holder_ = -1;  // the process or the handle that holds the file
    std::intptr_t release_ = -1; // what tells the holder to let go, where that is another thing
    bool holding_ = false;
};

} // namespace velstrom::testing
