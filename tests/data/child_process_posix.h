#pragma once
// Work run in a forked child process (for resource limits, another user, or a second opener of
// a file): POSIX only.

#include <functional>
#include <string>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_access.h"

namespace velstrom::testing {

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

// A process that holds the file open with no sharing until the holder is destroyed: a second
// copy of the program in the middle of its load or save.
class OtherOpener {
  public:
    explicit OtherOpener(const std::string& path) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) {
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release[1]);
            FileError error;
            OpenFile file = openUnshared(path, error);
            const char answer = file.native >= 0 ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            char ignored;
            while (read(release[0], &ignored, 1) > 0) {
            }
            closeFile(file);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char answer = 'n';
        holding_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    ~OtherOpener() {
        if (release_ >= 0) {
            close(release_);
        }
        if (child_ > 0) {
            int status = 0;
            waitpid(child_, &status, 0);
        }
    }
    OtherOpener(const OtherOpener&) = delete;
    OtherOpener& operator=(const OtherOpener&) = delete;
    bool holding() const { return holding_; }

  private:
    pid_t child_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

} // namespace velstrom::testing
