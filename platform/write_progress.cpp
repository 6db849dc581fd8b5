#include "platform/write_progress.h"

#include <utility>

namespace velstrom {

namespace {

thread_local WriteProgressWatch* innermost = nullptr;

} // namespace

WriteProgressWatch::WriteProgressWatch(std::function<void(std::uint64_t)> onWritten)
    : outer_(innermost), onWritten_(std::move(onWritten)) {
    innermost = this;
}

WriteProgressWatch::~WriteProgressWatch() {
    innermost = outer_;
}

void noteBytesWritten(std::uint64_t bytes) {
    WriteProgressWatch* watch = innermost;
    if (watch == nullptr) {
        return;
    }
    watch->written_ += bytes;
    if (watch->onWritten_) {
        watch->onWritten_(watch->written_);
    }
}

} // namespace velstrom
