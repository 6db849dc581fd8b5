#pragma once
// A forked child that holds a file open with no sharing (its lock) until the parent lets go:
// another opener of the file, a process of its own. POSIX only.

#include <string>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_access.h"

namespace velstrom::testing {

struct ForkedHolder {
    pid_t child = -1;
    int release = -1; // the write end of the pipe whose closing lets the file go
    bool holding = false;
};

inline ForkedHolder holdInForkedChild(const std::string& path) {
    ForkedHolder holder;
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) {
        return holder;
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
    holder.child = child;
    close(ready[1]);
    close(release[0]);
    holder.release = release[1];
    char answer = 'n';
    holder.holding = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    return holder;
}

// Tells the child to let go and waits for it to end.
inline void letGo(const ForkedHolder& holder) {
    if (holder.release >= 0) {
        close(holder.release);
    }
    if (holder.child > 0) {
        int status = 0;
        waitpid(holder.child, &status, 0);
    }
}

} // namespace velstrom::testing
