#include <gtest/gtest.h>

#include "tests/support/another_program.h"

int main(int argc, char** argv) {
    // Started again by a test as another program that holds a file.
    velstrom::testing::holdFileIfAsked();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
