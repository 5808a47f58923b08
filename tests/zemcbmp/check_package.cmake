# SPDX-License-Identifier: MIT
# Installs the library's components from BUILD into a fresh prefix and checks what a developer
# gets: the documents the README links to, a man page for every function of the headers (MAN is
# man-db's man) that lists every status, the consumer built and run against the prefix, and the
# examples built from their installed copy and run.
set(PREFIX ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
foreach(component ZemCBmp_Runtime ZemCBmp_Development)
    execute_process(
        COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --component ${component}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "installing ${component} failed:\n${out}")
    endif()
endforeach()

file(GLOB readme ${PREFIX}/share/doc/*/README.md)
if(NOT readme)
    message(FATAL_ERROR "README.md is not installed under ${PREFIX}/share/doc")
endif()
get_filename_component(docdir ${readme} DIRECTORY)
file(READ ${readme} text)
# Links "](docs/NAME.md)", matched without the bracket, which would hold CMake's list together.
string(REGEX MATCHALL "\\(docs/[^)#]+\\.md\\)" links "${text}")
list(TRANSFORM links REPLACE "^\\((.*)\\)$" "\\1")
foreach(doc LICENSE docs/rotation.md docs/getting-started.md ${links})
    if(NOT EXISTS ${docdir}/${doc})
        message(FATAL_ERROR "${doc} is not installed in ${docdir}")
    endif()
endforeach()

# `man NAME` for each function of both headers, as a user would call it: no warnings, and the
# page's NAME section names the function.
file(STRINGS ${PREFIX}/include/zemcbmp.h declarations REGEX "^ZEM_API ")
file(STRINGS ${PREFIX}/include/zemgfx.h gfx_declarations REGEX "^ZEMGFX_API ")
foreach(declaration IN LISTS declarations gfx_declarations)
    string(REGEX MATCH "([A-Za-z_0-9]+)\\(" _ "${declaration}")
    set(function ${CMAKE_MATCH_1})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
        MANPATH=${PREFIX}/share/man ${MAN} --warnings -E UTF-8 3 ${function}
        RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE out)
    string(REGEX MATCH "\nNAME\n([^\n]+\n)+" names "${page}")
    string(REGEX REPLACE "[ \n]+" " " names "${names}")
    if(NOT result EQUAL 0 OR NOT out STREQUAL "" OR NOT names MATCHES "[ ,]${function}[ ,]")
        message(FATAL_ERROR "man 3 ${function} under ${PREFIX}/share/man: status ${result}, "
            "NAME section:${names}\n${out}")
    endif()
endforeach()

# The page's return values name every status of the header.
file(STRINGS ${PREFIX}/include/zemcbmp.h statuses REGEX "^ *ZEM_E_[A-Z_]+ = ")
file(READ ${PREFIX}/share/man/man3/zemcbmp.3 manual)
foreach(status IN LISTS statuses)
    string(REGEX MATCH "ZEM_E_[A-Z_]+" status "${status}")
    if(NOT manual MATCHES "\n\\.B ${status}\n")
        message(FATAL_ERROR "zemcbmp(3) does not list ${status}")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/consume_package.cmake)

# The examples as installed, with warnings as errors; the guide shows effects.c as it is.
if(NOT EXISTS ${docdir}/examples/CMakeLists.txt)
    message(FATAL_ERROR "the examples are not installed in ${docdir}/examples")
endif()
file(READ ${docdir}/examples/effects.c example)
string(REGEX REPLACE "^.*\n(#include <stdio.h>\n)" "\\1" example "${example}")
file(READ ${docdir}/docs/getting-started.md guide)
string(FIND "${guide}" "```c\n${example}```" at)
if(at LESS 0)
    message(FATAL_ERROR "docs/getting-started.md does not show examples/effects.c as it is")
endif()
run(${CMAKE_COMMAND} -S ${docdir}/examples -B ${WORK}/examples -DCMAKE_PREFIX_PATH=${PREFIX}
    -DCMAKE_C_COMPILER=${C_COMPILER} "-DCMAKE_C_FLAGS=-Wall -Wextra -Wpedantic -Werror ${FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
expect_package_from_prefix(${WORK}/examples)
run(${CMAKE_COMMAND} --build ${WORK}/examples)
foreach(example effects handles)
    run(${EMULATOR} ${WORK}/examples/${example})
endforeach()
message(STATUS "the examples installed in ${docdir}/examples build and run")
