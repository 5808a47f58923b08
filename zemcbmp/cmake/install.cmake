# SPDX-License-Identifier: MIT
# Installs libZemCBmp.so.1 and the graphics-handle library libzemgfx.so.1 with their headers,
# one CMake package for both (find_package(ZemCBmp), targets ZemCBmp::ZemCBmp and
# ZemCBmp::zemgfx) and a pkg-config file each (zemcbmp, zemgfx), and the documentation.
# zemgfx is part of ZemCBmp's package, not a package of its own: the handle entry points take
# its handles, the two are always installed together and versioned in one release.
include(CMakePackageConfigHelpers)

set(ZEMCBMP_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZemCBmp)

install(TARGETS ZemCBmp zemgfx EXPORT ZemCBmpTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT ZemCBmp_Runtime NAMELINK_COMPONENT ZemCBmp_Development)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/zemcbmp.h
    ${PROJECT_SOURCE_DIR}/gfx/include/zemgfx.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ZemCBmp_Development)

install(EXPORT ZemCBmpTargets NAMESPACE ZemCBmp:: DESTINATION ${ZEMCBMP_CMAKE_DIR}
    COMPONENT ZemCBmp_Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZemCBmpConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/ZemCBmpConfig.cmake INSTALL_DESTINATION ${ZEMCBMP_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ZemCBmpConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/ZemCBmpConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/ZemCBmpConfigVersion.cmake
    DESTINATION ${ZEMCBMP_CMAKE_DIR} COMPONENT ZemCBmp_Development)

# Relative to the .pc file, so the package works wherever it is installed (cmake --install
# --prefix, DESTDIR).
file(RELATIVE_PATH ZEMCBMP_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
    ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ZEMCBMP_PC_TO_PREFIX "${ZEMCBMP_PC_TO_PREFIX}")
get_target_property(ZEMGFX_VERSION zemgfx VERSION)
foreach(pc zemcbmp zemgfx)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc
        @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ZemCBmp_Development)
endforeach()

# The licence and the README; beside them, as in the source tree (so the README's links hold),
# the developer documents: the guide, the overview, the derivation the header refers to, the
# threads, the Python module and the benchmark with its charts; and the guide's examples.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ZemCBmp_Development)
install(FILES
    ${PROJECT_SOURCE_DIR}/docs/getting-started.md
    ${PROJECT_SOURCE_DIR}/docs/maintaining.md
    ${PROJECT_SOURCE_DIR}/docs/overview.md
    ${PROJECT_SOURCE_DIR}/docs/rotation.md
    ${PROJECT_SOURCE_DIR}/docs/threads.md
    ${PROJECT_SOURCE_DIR}/docs/python.md
    ${PROJECT_SOURCE_DIR}/docs/benchmarks.md
    ${PROJECT_SOURCE_DIR}/docs/benchmarks.png
    ${PROJECT_SOURCE_DIR}/docs/benchmarks-scaling.png
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT ZemCBmp_Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
    COMPONENT ZemCBmp_Development PATTERN windows EXCLUDE)  # the Windows SDK's own

# The C interface's man pages, zemcbmp(3) and zemgfx(3) for the handle table, and for each
# function of their headers a page that points to its own, so that `man zem_rotate` and
# `man gfx_bitmap_create` find them too.
foreach(page zemcbmp zemgfx)
    if(page STREQUAL zemcbmp)
        set(dir ${CMAKE_CURRENT_SOURCE_DIR})
        set(declarations_regex "^ZEM_API ")
    else()
        set(dir ${PROJECT_SOURCE_DIR}/gfx)
        set(declarations_regex "^ZEMGFX_API ")
    endif()
    install(FILES ${dir}/${page}.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        COMPONENT ZemCBmp_Development)
    file(STRINGS ${dir}/include/${page}.h declarations REGEX "${declarations_regex}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/include/${page}.h)
    foreach(declaration IN LISTS declarations)
        string(REGEX MATCH "([A-Za-z_0-9]+)\\(" _ "${declaration}")
        set(link ${CMAKE_CURRENT_BINARY_DIR}/man3/${CMAKE_MATCH_1}.3)
        file(WRITE ${link} ".so man3/${page}.3\n")
        install(FILES ${link} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
            COMPONENT ZemCBmp_Development)
    endforeach()
endforeach()
