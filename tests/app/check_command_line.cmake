# SPDX-License-Identifier: MIT
# The built demo DEMO on its command line: --help and --version answer on stdout with status
# 0, without a display and without starting Qt; with no display and no platform it gives the
# hint on stderr and status 1, not Qt's plugin error.
function(expect name status pattern)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=QT_QPA_PLATFORM ${DEMO} ${ARGN}
        TIMEOUT 30 RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result STREQUAL "${status}" OR NOT "${out}${err}" MATCHES "${pattern}"
            OR "${out}${err}" MATCHES "qt\\.qpa|[Pp]lugin")
        message(FATAL_ERROR "zemcbmp-demo ${ARGN} (${name}): expected status ${status} and "
            "output matching '${pattern}', got status ${result}:\n${out}${err}")
    endif()
    message(STATUS "zemcbmp-demo ${ARGN}: status ${result}")
endfunction()
expect(help 0 "^Usage: zemcbmp-demo \\[--help \\| --version\\]\n" --help)
expect(version 0 "^zemcbmp-demo ${VERSION}\n$" --version)
expect("no display" 1 "^zemcbmp-demo: no display found\\.[^\n]*\n[^\n]*\n    xvfb-run -a zemcbmp-demo\n$")
