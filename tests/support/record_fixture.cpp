/*
 * Copies a fixture file byte for byte into a zeroed record.
 */
#include "tests/support/record_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/support/temp_folder.h"

namespace velstrom::testing {

MaterialRecord recordFixture(std::string_view name) {
    const std::string bytes = readFileBytes(fixturePath(name));
    MaterialRecord record{};
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(bytes.size(), kRecordSize) << name;
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), kRecordSize));
    return record;
}

} // namespace velstrom::testing
