#pragma once
// fontconfig reads its configuration (some sixty files) and its font caches the first time any
// font is asked for, and the window's first font metrics waited for that on the main thread
// (4 to 9 ms, longer on a busy machine). Nothing in it needs the display: it is read on a
// thread of its own while Qt starts and connects to the X server.

#include <thread>

namespace velstrom::qtkit {

// Begins the read on construction; the destructor waits until fontconfig is ready, so that Qt
// never starts a second read of its own beside this one.
class FontConfigurationRead {
  public:
    FontConfigurationRead();
    ~FontConfigurationRead();
    FontConfigurationRead(const FontConfigurationRead&) = delete;
    FontConfigurationRead& operator=(const FontConfigurationRead&) = delete;

  private:
    std::thread reader_;
};

} // namespace velstrom::qtkit
