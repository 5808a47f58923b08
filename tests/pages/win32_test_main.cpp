// SPDX-License-Identifier: MIT
// main() of the page tests on Windows: the common controls and COM, as the program has them.
#include <gtest/gtest.h>

#include "eventloop.h"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::win32::initialise();
    return RUN_ALL_TESTS();
}
