/*
 * Turns the exit status of the program's run into the process's own.
 */
#include "app/run_program.h"

int main() {
    return velstrom::runProgram();
}
