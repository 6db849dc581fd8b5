#pragma once
// Work run in a forked child process (for resource limits or another user): POSIX only.

#include <functional>
#include <string>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velstrom::testing {

// ThreadSanitizer ends a child of a threaded process as soon as the child starts threads of its
// own (the worker threads do), so a case whose child runs threaded work is run by the other
// builds only.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kChildrenCannotStartThreads = true;
#else
inline constexpr bool kChildrenCannotStartThreads = false;
#endif

struct ChildResult {
    bool exitedNormally = false;
    std::string output;
};

// Runs work in a forked child and gives back what it returned. The child never returns into
// the test framework: it leaves with _exit.
inline ChildResult runInChild(const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string output = work();
        std::size_t done = 0;
        while (done < output.size()) {
            const ssize_t put = write(pipeEnds[1], output.data() + done, output.size() - done);
            if (put <= 0) {
                break;
            }
            done += static_cast<std::size_t>(put);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace velstrom::testing
