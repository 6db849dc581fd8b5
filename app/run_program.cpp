#include "app/run_program.h"

namespace velstrom {

void runProgram() {}

} // namespace velstrom
