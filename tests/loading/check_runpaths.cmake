# SPDX-License-Identifier: MIT
# Reads the RUNPATH and RPATH of every binary listed in LIST (one path a line) and of every ELF
# file of BUILD installed into WORK/prefix, and fails on any entry that is empty or relative,
# $ORIGIN-based ones apart.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install into ${WORK}/prefix failed:\n${out}")
endif()

file(STRINGS ${LIST} binaries)
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${WORK}/prefix/*)
foreach(file IN LISTS installed)
    if(NOT IS_SYMLINK ${file})
        file(READ ${file} magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            list(APPEND binaries ${file})
        endif()
    endif()
endforeach()

set(bad "")
set(checked 0)
foreach(file IN LISTS binaries)
    execute_process(COMMAND ${READELF} -d ${file} RESULT_VARIABLE result OUTPUT_VARIABLE dynamic
        ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${READELF} -d ${file}: ${error}")
    endif()
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCHALL "Library (rpath|runpath): \\[[^]\n]*\\]" paths "${dynamic}")
    foreach(path IN LISTS paths)
        string(REGEX REPLACE "^Library (rpath|runpath): \\[(.*)\\]$" "\\2" value "${path}")
        string(REPLACE ":" ";" entries "${value}")
        if(value STREQUAL "")
            set(entries ";")
        endif()
        foreach(entry IN LISTS entries)  # empty entries included
            if(NOT entry MATCHES "^(/|\\$ORIGIN(/|$)|\\$\\{ORIGIN\\}(/|$))")
                string(APPEND bad "  ${file}: ${path}, entry '${entry}'\n")
                break()
            endif()
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no binary found to check")
endif()
if(NOT bad STREQUAL "")
    message(FATAL_ERROR "run paths that search the current directory:\n${bad}")
endif()
message(STATUS "${checked} binaries, none searches the current directory")
