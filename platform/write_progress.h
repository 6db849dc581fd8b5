#pragma once
// How far the writing of a file has gone, for a caller that shows it while it lasts. The file
// layer tells each run of bytes it has written; a watch on the writing thread hears of them.

#include <cstdint>
#include <functional>

namespace velstrom {

// While it exists, onWritten hears, after each write on this thread, the bytes written on it
// since the watch began (every file counted: a save that turns to another file goes on
// counting). Watches on other threads hear nothing of this thread's writes.
class WriteProgressWatch {
  public:
    explicit WriteProgressWatch(std::function<void(std::uint64_t written)> onWritten);
    ~WriteProgressWatch();
    WriteProgressWatch(const WriteProgressWatch&) = delete;
    WriteProgressWatch& operator=(const WriteProgressWatch&) = delete;

  private:
    WriteProgressWatch* outer_;
    std::function<void(std::uint64_t)> onWritten_;
    std::uint64_t written_ = 0;
    friend void noteBytesWritten(std::uint64_t bytes);
};

// For the file layer: `bytes` more of a file's contents were written on this thread.
void noteBytesWritten(std::uint64_t bytes);

} // namespace velstrom
