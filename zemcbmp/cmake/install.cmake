# SPDX-License-Identifier: MIT
# Installs libZemCBmp.so.1 with its header, a CMake package (find_package(ZemCBmp), target
# ZemCBmp::ZemCBmp) and a pkg-config file (zemcbmp). The graphics-handle library is the
# library's one runtime dependency of our own, so it is installed beside it.
include(CMakePackageConfigHelpers)

set(ZEMCBMP_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZemCBmp)

install(TARGETS ZemCBmp zemgfx EXPORT ZemCBmpTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT ZemCBmp_Runtime NAMELINK_COMPONENT ZemCBmp_Development)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/zemcbmp.h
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
configure_file(${CMAKE_CURRENT_LIST_DIR}/zemcbmp.pc.in ${CMAKE_CURRENT_BINARY_DIR}/zemcbmp.pc
    @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zemcbmp.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ZemCBmp_Development)
