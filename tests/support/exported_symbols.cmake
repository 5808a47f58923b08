# SPDX-License-Identifier: MIT
# exported_symbols(<var> <library>): sets <var> to the sorted symbols that the shared library
# exports: for an ELF library its defined dynamic symbols as `nm -D` (the NM variable) lists
# them, for a DLL the names of its export table as `objdump -p` (the OBJDUMP variable) prints
# it. Used by the -P check scripts.
function(exported_symbols out library)
    set(symbols)
    if(library MATCHES "\\.dll$")
        execute_process(COMMAND ${OBJDUMP} -p ${library}
            OUTPUT_VARIABLE dump RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "objdump failed on ${library}")
        endif()
        # The name table: lines "\t[   0] name" after "[Name Pointer/Ordinal] Table" (or
        # "[Ordinal/Name Pointer] Table" in older binutils).
        string(REGEX REPLACE ".*\\[[A-Za-z /]*Name Pointer[A-Za-z /]*\\] Table[^\n]*\n" "" table
            "${dump}")
        string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]*" lines "${table}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE ".* ([A-Za-z_][A-Za-z0-9_@]*)$" "\\1" symbol "${line}")
            list(APPEND symbols ${symbol})
        endforeach()
    else()
        execute_process(COMMAND ${NM} -D --defined-only --format=posix ${library}
            OUTPUT_VARIABLE nm_output RESULT_VARIABLE nm_result)
        if(NOT nm_result EQUAL 0)
            message(FATAL_ERROR "nm failed on ${library}")
        endif()
        string(REGEX MATCHALL "[^\n]+" lines "${nm_output}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE " .*" "" symbol "${line}")
            list(APPEND symbols ${symbol})
        endforeach()
    endif()
    list(SORT symbols)
    set(${out} ${symbols} PARENT_SCOPE)
endfunction()
