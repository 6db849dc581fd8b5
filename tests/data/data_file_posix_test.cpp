#include <gtest/gtest.h>

#include "tests/data/data_test_support.h"

// Names that differ only in letter case can stand side by side in one folder on Linux, not on
// Windows.

namespace velstrom {
namespace {

TEST(DataFile, OfNamesDifferingOnlyInCaseTheExactOneComesFirstThenTheSameOneEveryTime) {
    const testing::NameCase cases[] = {
        {{"Velstrom.dat", "VELSTROM.DAT"}, "VELSTROM.DAT", "VELSTROM.DAT"},
        {{"Velstrom.dat", "VELSTROM.DAT"}, "Velstrom.dat", "Velstrom.dat"},
        {{"VelStrom.dat", "vELSTROM.DAT"}, "Velstrom.dat", "VelStrom.dat"},
    };
    testing::expectNamesFound(cases);
}

} // namespace
} // namespace velstrom
