# SPDX-License-Identifier: MIT
# ZemCBmp.dll: its export list, its import library, and the SDK it is installed as (bin/, include/,
# lib/, the licence and a README), which `make windows` zips.

# The .def file names exactly the functions the header declares (ZEM_API), as the Linux
# library's version script exports them; it is written again whenever the header changes.
set(zem_header ${CMAKE_CURRENT_SOURCE_DIR}/include/zemcbmp.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zem_header})
file(READ ${zem_header} zem_header_text)
string(REGEX MATCHALL "\nZEM_API [^(]*\\(" zem_declarations "${zem_header_text}")
set(zem_def "LIBRARY ZemCBmp.dll\nEXPORTS\n")
foreach(declaration IN LISTS zem_declarations)
    string(REGEX REPLACE ".*[ *]([A-Za-z_][A-Za-z0-9_]*)\\($" "\\1" name "${declaration}")
    string(APPEND zem_def "    ${name}\n")
endforeach()
set(ZEMCBMP_DEF_FILE ${CMAKE_CURRENT_BINARY_DIR}/ZemCBmp.def)
file(CONFIGURE OUTPUT ${ZEMCBMP_DEF_FILE} CONTENT "${zem_def}")

# ZemCBmp.dll with the import library libZemCBmp.dll.a (MinGW's -lZemCBmp). Only the .def's
# functions are exported, not the symbols of the static runtime libraries linked in.
target_sources(ZemCBmp PRIVATE ${ZEMCBMP_DEF_FILE})
set_target_properties(ZemCBmp PROPERTIES PREFIX "" OUTPUT_NAME ZemCBmp
    VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
target_link_options(ZemCBmp PRIVATE -Wl,--exclude-all-symbols)

install(TARGETS ZemCBmp RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${zem_header} DESTINATION include)
install(FILES ${ZEMCBMP_DEF_FILE} DESTINATION lib)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/windows-sdk/README.txt
    DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/rotation.md DESTINATION doc)
