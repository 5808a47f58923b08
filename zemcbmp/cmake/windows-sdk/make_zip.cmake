# SPDX-License-Identifier: MIT
# Installs the windows build tree BUILD (stripped) into a fresh folder and zips its contents
# into OUT: the SDK archive, with bin/, include/, lib/, doc/, LICENSE and README.txt at its top.
# Used by `make windows` (scripts/package-windows) and by the test of the archive.
#   cmake -DBUILD=build/windows -DOUT=file.zip -P make_zip.cmake
cmake_minimum_required(VERSION 3.25)
set(stage ${OUT}.contents)
file(REMOVE_RECURSE ${stage})
file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage} --strip
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing ${BUILD} failed:\n${out}")
endif()
file(GLOB entries RELATIVE ${stage} ${stage}/*)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip -- ${entries}
    WORKING_DIRECTORY ${stage} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "zipping ${stage} failed")
endif()
file(REMOVE_RECURSE ${stage})
