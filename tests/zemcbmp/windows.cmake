# SPDX-License-Identifier: MIT
# ZemCBmp.dll needs nothing but Windows' own DLLs: the C and C++ runtimes of the compiler and
# the threads library are linked in.
add_test(NAME ZemCBmpDllImportsOnlySystemLibraries
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:ZemCBmp>
        -P ${CMAKE_CURRENT_SOURCE_DIR}/check_imports.cmake)

# The SDK archive works for a program built against it alone.
find_program(ZEM_DLLTOOL NAMES x86_64-w64-mingw32-dlltool dlltool REQUIRED)
add_test(NAME ZemCBmpSdkArchiveBuildsAndRuns
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/sdk_check
        -DMAKE_ZIP=${PROJECT_SOURCE_DIR}/zemcbmp/cmake/windows-sdk/make_zip.cmake
        -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/sdk -DC_COMPILER=${CMAKE_C_COMPILER}
        -DDLLTOOL=${ZEM_DLLTOOL} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
        -P ${CMAKE_CURRENT_SOURCE_DIR}/sdk/check_sdk.cmake)
set_tests_properties(ZemCBmpSdkArchiveBuildsAndRuns PROPERTIES TIMEOUT 120)
