# SPDX-License-Identifier: MIT
# Builds the consumer in SOURCE against the libraries installed under PREFIX and runs it, twice:
# through the CMake package and through pkg-config, both with warnings as errors. FLAGS and
# LINK_FLAGS carry the build's own (sanitizer) flags to the consumer; EMULATOR (empty unless
# cross-compiling) runs it; WORK is scratch space.
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}\n${out}")
    endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/cmake -DCMAKE_PREFIX_PATH=${PREFIX}
    -DCMAKE_C_COMPILER=${C_COMPILER} "-DCMAKE_C_FLAGS=${FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
# A copy installed on the system must not stand in for the prefix's.
function(expect_package_from_prefix build)
    file(STRINGS ${build}/CMakeCache.txt dir REGEX "^ZemCBmp_DIR:")
    string(REGEX REPLACE "^[^=]*=" "" dir "${dir}")
    cmake_path(IS_PREFIX PREFIX "${dir}" NORMALIZE inside)
    if(NOT inside)
        message(FATAL_ERROR "find_package(ZemCBmp) took ${dir}, not the package under ${PREFIX}")
    endif()
endfunction()
expect_package_from_prefix(${WORK}/cmake)
run(${CMAKE_COMMAND} --build ${WORK}/cmake)
run(${EMULATOR} ${WORK}/cmake/consumer)

file(GLOB_RECURSE pc_files ${PREFIX}/*/zemcbmp.pc)
list(LENGTH pc_files found)
if(NOT found EQUAL 1)
    message(FATAL_ERROR "expected one zemcbmp.pc under ${PREFIX}, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
# PKG_CONFIG_LIBDIR replaces the system's directories, which may hold an installed copy.
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pc_dir}
    pkg-config --cflags --libs zemcbmp zemgfx
    RESULT_VARIABLE result OUTPUT_VARIABLE pc_flags ERROR_VARIABLE pc_error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know zemcbmp and zemgfx: ${pc_error}")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(flags UNIX_COMMAND "${FLAGS} ${LINK_FLAGS}")
run(${C_COMPILER} -std=c11 -Wall -Wextra -Wpedantic -Werror ${flags} ${SOURCE}/consumer.c
    ${pc_flags} -o ${WORK}/pc_consumer)
string(REGEX REPLACE "/pkgconfig$" "" libdir ${pc_dir})
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${EMULATOR} ${WORK}/pc_consumer)
message(STATUS "the libraries under ${PREFIX} work through CMake and pkg-config")
