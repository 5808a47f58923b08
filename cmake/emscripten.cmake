# SPDX-License-Identifier: MIT
# The web build: Debian's emscripten (what emcmake passes), the libraries it lacks built by
# scripts/lib/web-deps (scripts/install-deps --web) into build/web-deps/prefix. Programs the
# build runs (test discovery, the tests) run under node, which Emscripten.cmake sets as the
# emulator.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

cmake_path(ABSOLUTE_PATH CMAKE_CURRENT_LIST_DIR NORMALIZE OUTPUT_VARIABLE zem_source_cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${zem_source_cmake}/../build/web-deps/prefix)

# WebAssembly SIMD (128-bit): Highway's static target is then WASM, else EMU128. Everything
# is compiled with it, which is what the page ships: browsers without SIMD are not served.
set(CMAKE_C_FLAGS_INIT -msimd128)
set(CMAKE_CXX_FLAGS_INIT -msimd128)
# The programs are single files (the .wasm inside the .js), which node 20 loads without its
# fetch(); memory grows as the pictures need.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1")
