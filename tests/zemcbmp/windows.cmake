# SPDX-License-Identifier: MIT
# ZemCBmp.dll needs nothing but Windows' own DLLs: the C and C++ runtimes of the compiler and
# the threads library are linked in.
add_test(NAME ZemCBmpDllImportsOnlySystemLibraries
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:ZemCBmp>
        -P ${CMAKE_CURRENT_SOURCE_DIR}/check_imports.cmake)

# The SDK archive works for a program built against it alone.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(zem_sdk_name ZemCBmp-${PROJECT_VERSION}-win32)
else()
    set(zem_sdk_name ZemCBmp-${PROJECT_VERSION}-win64)
endif()
add_test(NAME ZemCBmpSdkArchiveBuildsAndRuns
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/sdk_check
        -DNAME=${zem_sdk_name}
        -DMAKE_ZIP=${PROJECT_SOURCE_DIR}/zemcbmp/cmake/windows-sdk/make_zip.cmake
        -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/sdk -DC_COMPILER=${CMAKE_C_COMPILER}
        "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
        -P ${CMAKE_CURRENT_SOURCE_DIR}/sdk/check_sdk.cmake)
set_tests_properties(ZemCBmpSdkArchiveBuildsAndRuns PROPERTIES TIMEOUT 120)

# A caller that binds the handle entry points by name and calls them many times through
# pointers of the header's convention (__stdcall on 32-bit), checking the stack pointer around
# each call there and the bytes against the buffer functions; its digest of the canvases is
# compared between the 32- and the 64-bit DLL by scripts/test-windows. Beside the DLL, in bin/.
add_executable(zemcbmp_stdcall_caller caller/stdcall_caller.c)
target_include_directories(zemcbmp_stdcall_caller PRIVATE ${PROJECT_SOURCE_DIR}/zemcbmp/include)
# Locals through the frame pointer, so that a drifting stack pointer (the fault it looks for)
# is reported, not read as garbage.
target_compile_options(zemcbmp_stdcall_caller PRIVATE -fno-omit-frame-pointer)
target_link_libraries(zemcbmp_stdcall_caller PRIVATE zem_warnings)
add_dependencies(zemcbmp_stdcall_caller ZemCBmp)
add_test(NAME ZemCBmpStdcallCallerBindsByNameAndKeepsTheStack COMMAND zemcbmp_stdcall_caller)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The check must be able to fail: the same DLL with its handle entry points compiled as
    # cdecl (the header's __stdcall defined away for handles.cc alone, caller/cdecl_shim.h)
    # moves the caller's stack.
    add_library(zemcbmp_cdecl_handles OBJECT ${PROJECT_SOURCE_DIR}/zemcbmp/src/handles.cc)
    target_include_directories(zemcbmp_cdecl_handles PRIVATE ${PROJECT_SOURCE_DIR}/zemcbmp/src)
    target_compile_definitions(zemcbmp_cdecl_handles PRIVATE ZEMCBMP_BUILDING)
    target_compile_options(zemcbmp_cdecl_handles PRIVATE
        -include ${CMAKE_CURRENT_SOURCE_DIR}/caller/cdecl_shim.h)
    target_link_libraries(zemcbmp_cdecl_handles PRIVATE zem_warnings zemcbmp_objects)
    file(READ ${PROJECT_BINARY_DIR}/zemcbmp/ZemCBmp.def zem_def)
    string(REGEX REPLACE "@[0-9]+" "" zem_cdecl_def "${zem_def}")
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/cdecl/ZemCBmp.def
        CONTENT "${zem_cdecl_def}")
    add_library(zemcbmp_cdecl SHARED
        "$<FILTER:$<TARGET_OBJECTS:zemcbmp_objects>,EXCLUDE,handles\\.cc\\.obj$>"
        $<TARGET_OBJECTS:zemcbmp_cdecl_handles> ${CMAKE_CURRENT_BINARY_DIR}/cdecl/ZemCBmp.def)
    find_package(hwy REQUIRED)
    find_package(Threads REQUIRED)
    target_link_libraries(zemcbmp_cdecl PRIVATE zem_warnings gdi32 hwy::hwy Threads::Threads)
    target_link_options(zemcbmp_cdecl PRIVATE -Wl,--exclude-all-symbols)
    set_target_properties(zemcbmp_cdecl PROPERTIES PREFIX "" OUTPUT_NAME ZemCBmp
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/cdecl)
    add_test(NAME ZemCBmpStdcallCallerFailsOnACdeclBuild
        COMMAND zemcbmp_stdcall_caller $<TARGET_FILE:zemcbmp_cdecl>)
    set_tests_properties(ZemCBmpStdcallCallerFailsOnACdeclBuild PROPERTIES
        PASS_REGULAR_EXPRESSION "FAIL: ZemBrightness moved the stack pointer.*FAILED")
endif()

# DIB sections above 2 GiB, on 64-bit Windows: each test takes 2 GiB of address space (little
# of it backed), so ctest runs them alone.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_executable(zemcbmp_gdi_large_test gdi_large_test.cpp)
    target_link_libraries(zemcbmp_gdi_large_test PRIVATE
        zem_warnings zemcbmp_objects zem_test_support GTest::gtest_main)
    gtest_discover_tests(zemcbmp_gdi_large_test PROPERTIES RUN_SERIAL TRUE LABELS large)
endif()
