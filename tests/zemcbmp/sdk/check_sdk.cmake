# SPDX-License-Identifier: MIT
# The SDK archive, made from BUILD as `make windows` makes it (NAME.zip), unpacks into one
# folder holding what its README lists. From that folder alone, the README's MinGW lines build
# the guide's examples and a C program that checks every handle entry point (consumer.c, from
# SOURCE) with C_COMPILER, once against each import library: libZemCBmp.dll.a, and ZemCBmp.lib,
# Microsoft's format, which MinGW's linker reads too. Each runs under EMULATOR with the DLL
# beside it. WORK is scratch space.
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out
        WORKING_DIRECTORY ${sdk})
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}\n${out}")
    endif()
    message(STATUS "${out}")
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(sdk ${WORK})
run(${CMAKE_COMMAND} -DBUILD=${BUILD} -DOUT=${WORK}/${NAME}.zip -P ${MAKE_ZIP})
run(${CMAKE_COMMAND} -E tar xf ${WORK}/${NAME}.zip)
file(GLOB top RELATIVE ${WORK} ${WORK}/*)
list(REMOVE_ITEM top ${NAME}.zip)
if(NOT top STREQUAL NAME)
    message(FATAL_ERROR "the SDK archive unpacks into ${top}, not one folder ${NAME}")
endif()
set(sdk ${WORK}/${NAME})
foreach(file bin/ZemCBmp.dll include/zemcbmp.h lib/libZemCBmp.dll.a lib/ZemCBmp.lib
        lib/ZemCBmp.def LICENSE README.txt doc/getting-started.md doc/rotation.md
        examples/effects.c examples/handles.c)
    if(NOT EXISTS ${sdk}/${file})
        message(FATAL_ERROR "the SDK archive has no ${file}")
    endif()
endforeach()

# The README's MinGW lines, as they are, with this build's compiler.
file(STRINGS ${sdk}/README.txt lines REGEX "^  [a-z0-9_]+-w64-mingw32-gcc ")
list(LENGTH lines count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "README.txt should give two MinGW lines, has: ${lines}")
endif()
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    separate_arguments(arguments UNIX_COMMAND "${line}")
    list(POP_FRONT arguments)
    run(${C_COMPILER} -Wall -Wextra -Werror ${arguments})
endforeach()
set(consumer ${C_COMPILER} -std=c11 -Wall -Wextra -Wpedantic -Werror ${SOURCE}/consumer.c
    -Iinclude)
run(${consumer} -Llib -lZemCBmp -lgdi32 -o consumer.exe)
run(${consumer} lib/ZemCBmp.lib -lgdi32 -o consumer-msvc-lib.exe)
file(COPY ${sdk}/bin/ZemCBmp.dll DESTINATION ${sdk})
foreach(program effects handles consumer consumer-msvc-lib)
    run(${EMULATOR} ${sdk}/${program}.exe)
endforeach()
