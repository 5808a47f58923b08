# SPDX-License-Identifier: MIT
# Plants PLANTED, a library that ends any program loading it with status 66, in a current
# directory under the names our programs load, and runs from there:
#   - the screenshot tool as built: the loader resolves libhwy.so.1 for libZemCBmp.so.1, and Qt
#     and libzemgfx.so.1 for the program, and the binding finds libZemCBmp.so.1; it must work;
#   - the demo copied to WORK/app with PARTIAL, a libZemCBmp.so.1 that lacks ZemRotate, as its
#     own library: the binding takes that one, from the program's run path, never the current
#     directory's, and the report of the missing function ends the program with 1 (a copy
#     installed on the system comes after the run path, so it never changes the outcome);
#   - the same with an empty entry in LD_LIBRARY_PATH, which the loader itself reads as the
#     current directory and searches before the run path, where only libZemCBmp.so.1 is
#     planted: the binding skips it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/cwd ${WORK}/cwd-binding ${WORK}/shots ${WORK}/app/bin
    ${WORK}/app/${LIBDIR})
foreach(name libhwy.so.1 libZemCBmp.so.1 libzemgfx.so.1 libQt6Core.so.6 libQt6Widgets.so.6)
    file(COPY_FILE ${PLANTED} ${WORK}/cwd/${name})
endforeach()
file(COPY_FILE ${PLANTED} ${WORK}/cwd-binding/libZemCBmp.so.1)

function(run_from_planted name cwd expected_result expected_output)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${cwd} TIMEOUT 60
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(result MATCHES "timeout")
        set(result "${result} (a program that finds every function it binds starts normally "
            "and waits for input)")
    endif()
    if(out MATCHES "planted library ran")
        message(FATAL_ERROR "${name}: took a planted library from ${cwd}:\n${out}")
    endif()
    if(NOT result STREQUAL expected_result OR NOT out MATCHES "${expected_output}")
        message(FATAL_ERROR "${name}: expected status ${expected_result} and output matching "
            "'${expected_output}', got status ${result}:\n${out}")
    endif()
    message(STATUS "${name}: status ${result}, no planted library taken")
endfunction()

run_from_planted("screenshot tool as built" ${WORK}/cwd 0 "window.png"
    ${SCREENSHOT} ${WORK}/shots)

file(COPY_FILE ${DEMO} ${WORK}/app/bin/zemcbmp-demo)
file(COPY_FILE ${GFX} ${WORK}/app/${LIBDIR}/${GFX_SONAME})
file(COPY_FILE ${PARTIAL} ${WORK}/app/${LIBDIR}/libZemCBmp.so.1)
set(own_library_taken
    "zemcbmp-demo: The effects library libZemCBmp.so.1 has no function ZemRotate")
run_from_planted("demo with a partial library of its own" ${WORK}/cwd 1 "${own_library_taken}"
    ${WORK}/app/bin/zemcbmp-demo)
run_from_planted("the same, LD_LIBRARY_PATH with an empty entry" ${WORK}/cwd-binding 1
    "${own_library_taken}" ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=: ${WORK}/app/bin/zemcbmp-demo)
