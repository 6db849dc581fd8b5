// A stand-in for a program that the toolkit starts: it adds a record of how it was started to
// "stand-in-calls.txt" in its working folder (its command line, its working folder and where it
// was found, one per line, then "end").

#include <cstdio>

#include <windows.h>

int main() {
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    FILE* calls = std::fopen("stand-in-calls.txt", "ab");
    if (!calls) {
        return 1;
    }
    std::fprintf(calls, "%s\n%s\n%s\nend\n", GetCommandLineA(), folder, module);
    std::fclose(calls);
    return 0;
}
