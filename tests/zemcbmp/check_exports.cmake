# SPDX-License-Identifier: MIT
# Compares the dynamic symbols that LIBRARY defines with the functions HEADER declares.
include(${CMAKE_CURRENT_LIST_DIR}/../support/exported_symbols.cmake)
exported_symbols(exported ${LIBRARY})

file(READ ${HEADER} header)
string(REGEX MATCHALL "\nZEM_API [^(]*\\(" declarations "${header}")
set(declared)
foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE ".*[ *]([A-Za-z_][A-Za-z0-9_]*)\\($" "\\1" name "${declaration}")
    list(APPEND declared ${name})
endforeach()
list(SORT declared)

if(NOT exported STREQUAL declared)
    message(FATAL_ERROR "exported: ${exported}\ndeclared: ${declared}")
endif()
message(STATUS "exports match the header: ${declared}")
