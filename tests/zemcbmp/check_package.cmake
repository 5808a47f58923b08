# SPDX-License-Identifier: MIT
# Installs the library's components from BUILD into a fresh prefix, checks that the documentation
# came with them, then builds and runs the consumer against the prefix.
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

foreach(doc LICENSE README.md rotation.md)
    file(GLOB_RECURSE found ${PREFIX}/share/doc/*/${doc})
    if(NOT found)
        message(FATAL_ERROR "${doc} is not installed under ${PREFIX}/share/doc")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/consume_package.cmake)
