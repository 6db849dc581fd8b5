// Runs a command and writes its peak memory and its time, for bench/run: the kernel's own count
// of the process's largest resident set (VmHWM, which /proc shows only while it runs) as
// wait4 gives it at the end, in kB, then the wall time in seconds.
//
//   velstrom_peak_memory FIGURES_FILE COMMAND [ARGUMENT...]
//
// The command's exit status is this program's; its output goes where this program's goes.

#include <chrono>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velstrom_peak_memory FIGURES_FILE COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        std::perror("velstrom_peak_memory");
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::FILE* figures = std::fopen(argv[1], "w");
    if (!figures) {
        std::perror(argv[1]);
        return 2;
    }
    std::fprintf(figures, "%ld %.4f\n", usage.ru_maxrss, seconds);
    std::fclose(figures);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
