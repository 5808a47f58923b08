# SPDX-License-Identifier: MIT
# The ABI of a shared library as abigail describes it, and its comparison with a baseline.
#   cmake -DABIDW=... -DLIBRARY=lib.so -DHEADERS=dir -DOUT=file.abi -P abi.cmake
#       writes LIBRARY's ABI: the functions and variables it exports and the types they reach
#       that HEADERS declare, without file paths, so the text depends only on the ABI.
#   cmake -DABIDW=... -DABIDIFF=... -DLIBRARY=... -DHEADERS=... -DBASELINE=file.abi -DWORK=dir
#       -P abi.cmake
#       fails unless LIBRARY is compatible with BASELINE: additions pass, every removal and
#       every change of a type or signature that a caller may see fails.
function(dump library headers out)
    execute_process(COMMAND ${ABIDW} --headers-dir ${headers} --drop-private-types
            --exported-interfaces-only --no-corpus-path --no-comp-dir-path --no-show-locs
            --no-elf-needed --type-id-style hash ${library}
        RESULT_VARIABLE result OUTPUT_VARIABLE abi ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "abidw ${library} failed (${result}):\n${error}")
    endif()
    # The translation units keep the absolute paths of their sources; drop the directories.
    string(REGEX REPLACE "(<abi-instr [^>]*path=')[^']*/([^'/]*')" "\\1\\2" abi "${abi}")
    file(WRITE ${out} "${abi}")
endfunction()

if(NOT DEFINED BASELINE)
    dump(${LIBRARY} ${HEADERS} ${OUT})
    return()
endif()

file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${LIBRARY} NAME)
set(current ${WORK}/${name}.abi)
dump(${LIBRARY} ${HEADERS} ${current})
# Added functions and variables change the ABI compatibly: leave them out, and abidiff's status
# is 0 exactly when nothing else differs (bit 3 marks a change that is certainly incompatible,
# bit 2 one that may be; both fail here).
execute_process(COMMAND ${ABIDIFF} --no-added-syms ${BASELINE} ${current}
    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} is not compatible with its baseline ${BASELINE} "
        "(abidiff status ${result}):\n${report}")
endif()
execute_process(COMMAND ${ABIDIFF} ${BASELINE} ${current} OUTPUT_VARIABLE report)
message(STATUS "${name} is compatible with ${BASELINE}\n${report}")
