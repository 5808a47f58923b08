# SPDX-License-Identifier: MIT
# The Debian symbols file SYMBOLS lists exactly the symbols LIBRARY exports, each tagged with a
# version no newer than the project's VERSION, so the package build (dpkg-gensymbols -c4)
# passes and a new function cannot ship without saying since when it exists.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/exported_symbols.cmake)
exported_symbols(exported ${LIBRARY})

file(STRINGS ${SYMBOLS} entries REGEX "^ [^ ]+@Base ")
set(listed)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^ ([^ ]+)@Base ([^ ]+).*" "\\1;\\2" fields "${entry}")
    list(GET fields 0 symbol)
    list(GET fields 1 since)
    if(since VERSION_GREATER VERSION)
        message(FATAL_ERROR "${SYMBOLS}: ${symbol} is tagged ${since}, after ${VERSION}")
    endif()
    list(APPEND listed ${symbol})
endforeach()
list(SORT listed)

if(NOT exported STREQUAL listed)
    set(missing ${exported})
    list(REMOVE_ITEM missing ${listed})
    set(stale ${listed})
    list(REMOVE_ITEM stale ${exported})
    message(FATAL_ERROR "${SYMBOLS} does not match ${LIBRARY}:\n"
        "  exported, not listed (add them, tagged with the version that brings them): ${missing}\n"
        "  listed, not exported: ${stale}")
endif()
message(STATUS "${SYMBOLS} lists the ${LIBRARY} exports")
