# SPDX-License-Identifier: MIT
# exported_symbols(<var> <library>): sets <var> to the sorted dynamic symbols that the shared
# library defines, as `nm -D` (the NM variable) lists them. Used by the -P check scripts.
function(exported_symbols out library)
    execute_process(COMMAND ${NM} -D --defined-only --format=posix ${library}
        OUTPUT_VARIABLE nm_output RESULT_VARIABLE nm_result)
    if(NOT nm_result EQUAL 0)
        message(FATAL_ERROR "nm failed on ${library}")
    endif()
    string(REGEX MATCHALL "[^\n]+" lines "${nm_output}")
    set(symbols)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE " .*" "" symbol "${line}")
        list(APPEND symbols ${symbol})
    endforeach()
    list(SORT symbols)
    set(${out} ${symbols} PARENT_SCOPE)
endfunction()
