/*
 * One function-local static, built on the first call, serves every caller.
 */
#include "ui/program_state.h"

namespace velstrom {

ProgramState& program() {
    static ProgramState state;
    return state;
}

} // namespace velstrom
