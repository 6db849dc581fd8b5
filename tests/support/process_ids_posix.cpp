#include "tests/support/process_ids.h"

#include <sys/wait.h>
#include <unistd.h>

namespace velstrom::testing {

std::string endedProcessId() {
    const pid_t child = fork();
    if (child < 0) {
        return {};
    }
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return std::to_string(child);
}

std::string thisProcessId() {
    return std::to_string(getpid());
}

} // namespace velstrom::testing
