# SPDX-License-Identifier: MIT
# The SDK archive, made from BUILD as `make windows` makes it, holds what its README lists, and
# a C program built with MinGW against nothing else but it runs under EMULATOR: once linked
# with the import library, once with an import library made from the .def file alone (as
# Microsoft's `lib /def:` makes one; here with DLLTOOL). WORK is scratch space.
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}\n${out}")
    endif()
    message(STATUS "${out}")
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/sdk ${WORK}/mingw ${WORK}/def)
run(${CMAKE_COMMAND} -DBUILD=${BUILD} -DOUT=${WORK}/sdk.zip -P ${MAKE_ZIP})
run(${CMAKE_COMMAND} -E tar xf ${WORK}/sdk.zip WORKING_DIRECTORY ${WORK}/sdk)
foreach(file bin/ZemCBmp.dll include/zemcbmp.h lib/libZemCBmp.dll.a lib/ZemCBmp.def LICENSE
        README.txt doc/rotation.md)
    if(NOT EXISTS ${WORK}/sdk/${file})
        message(FATAL_ERROR "the SDK archive has no ${file}")
    endif()
endforeach()

set(sdk ${WORK}/sdk)
set(compile ${C_COMPILER} -std=c11 -Wall -Wextra -Wpedantic -Werror ${SOURCE}/consumer.c
    -I${sdk}/include)
run(${compile} -L${sdk}/lib -lZemCBmp -lgdi32 -o ${WORK}/mingw/consumer.exe)
run(${DLLTOOL} -d ${sdk}/lib/ZemCBmp.def -D ZemCBmp.dll -l ${WORK}/def/ZemCBmp.lib)
run(${compile} ${WORK}/def/ZemCBmp.lib -lgdi32 -o ${WORK}/def/consumer.exe)
foreach(dir mingw def)
    file(COPY ${sdk}/bin/ZemCBmp.dll DESTINATION ${WORK}/${dir})
    run(${EMULATOR} ${WORK}/${dir}/consumer.exe)
endforeach()
