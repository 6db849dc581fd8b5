#include "app/run_program.h"

int main() {
    velstrom::runProgram();
    return 0;
}
