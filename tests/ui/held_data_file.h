#pragma once
// A save made to wait, as another copy of the program makes it wait: the data file held with
// no sharing while it loads or saves. And a look at the window once the wait shows.

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/file_access.h"
#include "tests/support/ui_driver.h"

namespace velstrom::testing {

// Holds the file with no sharing for as long as it lives, or until released.
class HeldFile {
  public:
    explicit HeldFile(const std::filesystem::path& path) {
        FileError error;
        file_ = openUnshared(path.string(), error);
        EXPECT_GE(file_.native, 0) << error.reason;
    }
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    void release() {
        if (file_.native >= 0) {
            closeFile(file_);
            file_ = OpenFile{};
        }
    }

  private:
    OpenFile file_;
};

// Runs `look` in the event loop once `ready` holds, looking again at every turn of the loop.
inline void onceItHolds(std::function<bool()> ready, std::function<void()> look) {
    runInEventLoop([ready, look] {
        if (ready()) {
            look();
        } else {
            onceItHolds(ready, look);
        }
    });
}

} // namespace velstrom::testing
