# SPDX-License-Identifier: MIT
# Installs the windows build tree BUILD (stripped) into a fresh folder and zips it into OUT: the
# SDK archive, one folder named as OUT without .zip (ZemCBmp-1.2.0-win64) with bin/, include/,
# lib/, doc/, examples/, LICENSE and README.txt in it. Used by `make windows`
# (scripts/package-windows) and by the test of the archive.
#   cmake -DBUILD=build/windows -DOUT=file.zip -P make_zip.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(name ${OUT} NAME_WLE)
set(stage ${OUT}.contents)
file(REMOVE_RECURSE ${stage})
file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage}/${name} --strip
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing ${BUILD} failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip -- ${name}
    WORKING_DIRECTORY ${stage} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "zipping ${stage} failed")
endif()
file(REMOVE_RECURSE ${stage})
