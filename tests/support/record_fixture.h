#pragma once
// A record kept as a 1664-byte fixture file, for the tests that need a realistic one.

#include <string_view>

#include "data/material_record.h"

namespace velstrom::testing {

// The record in tests/<area>/fixtures/<name>; a file of the wrong size fails the test and
// gives what it holds, cut or NUL-padded.
MaterialRecord recordFixture(std::string_view name);

} // namespace velstrom::testing
