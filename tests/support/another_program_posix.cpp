#include "tests/support/another_program.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_access.h"

namespace velstrom::testing {

// A forked child holds the file (its lock, as another program that locks it would); it lets go
// when the pipe from the parent closes.
AnotherProgramHolding::AnotherProgramHolding(const std::string& path) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) {
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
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
    process_ = child;
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = 'n';
    holding_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
}

AnotherProgramHolding::~AnotherProgramHolding() {
    if (release_ >= 0) {
        close(static_cast<int>(release_));
    }
    if (process_ > 0) {
        int status = 0;
        waitpid(static_cast<pid_t>(process_), &status, 0);
    }
}

void holdFileIfAsked() {}

} // namespace velstrom::testing
