// SPDX-License-Identifier: MIT
// The version has three sources that must move together on a release: the CMake project (the
// file names and the package's version file), the header's macros and the library's answer.
#include <gtest/gtest.h>

#include "zemcbmp.h"

// Everything against the CMake project's version, the one source the header does not hold.
TEST(Version, HeaderLibraryAndBuildAgree) {
    constexpr int32_t kProject = ZEM_PROJECT_VERSION_MAJOR * 10000 +
                                 ZEM_PROJECT_VERSION_MINOR * 100 + ZEM_PROJECT_VERSION_PATCH;
    EXPECT_EQ(ZEM_PROJECT_VERSION_MAJOR, ZEM_VERSION_MAJOR);
    EXPECT_EQ(ZEM_PROJECT_VERSION_MINOR, ZEM_VERSION_MINOR);
    EXPECT_EQ(ZEM_PROJECT_VERSION_PATCH, ZEM_VERSION_PATCH);
    EXPECT_EQ(kProject, ZEM_VERSION);
    EXPECT_EQ(kProject, zem_version()) << "the library's answer";
}
