# SPDX-License-Identifier: MIT
# Cross build for Windows with Debian's MinGW-w64 compilers (posix threads), for the
# architecture in ZEM_WINDOWS_ARCH: x86_64 (64-bit, the default) or i686 (32-bit). The libraries
# Debian ships no MinGW build of are built by scripts/lib/mingw-deps (scripts/install-deps
# --windows) into build/mingw-deps/<arch>/prefix. Programs the build runs (test discovery, the
# tests) run under Wine through scripts/lib/wine-run, in its own prefix under build/.
if(NOT ZEM_WINDOWS_ARCH)
    set(ZEM_WINDOWS_ARCH x86_64)
endif()
if(ZEM_WINDOWS_ARCH STREQUAL "x86_64")
    set(CMAKE_SYSTEM_PROCESSOR AMD64)
elseif(ZEM_WINDOWS_ARCH STREQUAL "i686")
    set(CMAKE_SYSTEM_PROCESSOR X86)
    # SSE2 for floating point instead of the x87 unit, whose extended precision would round
    # doubles otherwise than on x86-64 (and then draw other bytes). Windows 8 and later need a
    # CPU with SSE2 anyway.
    set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
    set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
else()
    message(FATAL_ERROR "ZEM_WINDOWS_ARCH is x86_64 or i686, not ${ZEM_WINDOWS_ARCH}")
endif()
# try_compile projects read this file too, and need the architecture.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEM_WINDOWS_ARCH)

set(ZEM_MINGW_TRIPLET ${ZEM_WINDOWS_ARCH}-w64-mingw32)  # the prefix of its compilers and binutils

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ZEM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEM_MINGW_TRIPLET}-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-run)

# libgcc, libstdc++ and winpthread go into every program and DLL, which then need nothing but
# Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
if(ZEM_WINDOWS_ARCH STREQUAL "i686")
    # A 32-bit DLL exports its __stdcall functions under their plain names (ZemRotate, not
    # ZemRotate@36), as Windows' own DLLs do and as programs that bind them by name expect.
    string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,--kill-at")
endif()

cmake_path(ABSOLUTE_PATH CMAKE_CURRENT_LIST_DIR NORMALIZE OUTPUT_VARIABLE zem_source_cmake)
set(CMAKE_FIND_ROOT_PATH /usr/${ZEM_MINGW_TRIPLET}
    ${zem_source_cmake}/../build/mingw-deps/${ZEM_WINDOWS_ARCH}/prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
