# SPDX-License-Identifier: MIT
# The ABI check itself, on a fixture library built in variants from fixture/: its baseline
# passes against itself and against a variant with an added function; a variant without one of
# the functions and one whose struct grew a field fail, each with abidiff's report.
set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(build_variant name)
    set(library ${WORK}/${name}/libfixture.so.1)
    file(MAKE_DIRECTORY ${WORK}/${name})
    execute_process(COMMAND ${C_COMPILER} -std=c11 -g -O1 -fPIC -shared -fvisibility=hidden
            -Wl,-soname,libfixture.so.1 ${ARGN} -I${fixture} ${fixture}/fixture.c -o ${library}
        RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "building the ${name} fixture failed:\n${error}")
    endif()
endfunction()

function(check name expect_pass)
    execute_process(COMMAND ${CMAKE_COMMAND} -DABIDW=${ABIDW} -DABIDIFF=${ABIDIFF}
            -DLIBRARY=${WORK}/${name}/libfixture.so.1 -DHEADERS=${fixture}
            -DBASELINE=${WORK}/baseline.abi -DWORK=${WORK}/${name}/check
            -P ${CMAKE_CURRENT_LIST_DIR}/abi.cmake
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(expect_pass AND NOT result EQUAL 0)
        message(FATAL_ERROR "the ABI check rejects the ${name} variant:\n${out}")
    elseif(NOT expect_pass AND (result EQUAL 0 OR NOT out MATCHES "not compatible"))
        message(FATAL_ERROR "the ABI check accepts the ${name} variant:\n${out}")
    endif()
endfunction()

build_variant(base)
build_variant(added -DFIXTURE_WITH_VERSION)
build_variant(removed -DFIXTURE_WITHOUT_TEXT)
build_variant(widened -DFIXTURE_WIDER_STRIDE)
execute_process(COMMAND ${CMAKE_COMMAND} -DABIDW=${ABIDW} -DLIBRARY=${WORK}/base/libfixture.so.1
        -DHEADERS=${fixture} -DOUT=${WORK}/baseline.abi -P ${CMAKE_CURRENT_LIST_DIR}/abi.cmake
    RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dumping the fixture's baseline failed:\n${error}")
endif()

check(base TRUE)
check(added TRUE)
check(removed FALSE)
check(widened FALSE)
message(STATUS "the ABI check accepts an added function and rejects a removed one and a grown struct")
