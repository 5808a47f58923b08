# SPDX-License-Identifier: MIT
# ZemCBmp.dll: its export list, its import library, and the SDK it is installed as (bin/, include/,
# lib/, the licence and a README), which `make windows` zips.

# The .def file names exactly the functions the header declares (ZEM_API), as the Linux
# library's version script exports them; it is written again whenever the header changes.
# On 32-bit Windows the handle entry points are __stdcall (ZEM_HANDLE_CALL), whose symbols carry
# the bytes of their arguments (ZemRotate@36: a double is 8 bytes, every other argument 4): the
# .def names them so, and the DLL exports them under their plain names (--kill-at, from the
# toolchain file), as programs that bind them by name look them up.
set(zem_header ${CMAKE_CURRENT_SOURCE_DIR}/include/zemcbmp.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zem_header})
file(READ ${zem_header} zem_header_text)
string(REGEX MATCHALL "\nZEM_API [^(]*\\([^)]*\\)" zem_declarations "${zem_header_text}")
set(zem_def "LIBRARY ZemCBmp.dll\nEXPORTS\n")
foreach(declaration IN LISTS zem_declarations)
    string(REGEX REPLACE "^[^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\\(.*" "\\1" name "${declaration}")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND declaration MATCHES "ZEM_HANDLE_CALL")
        string(REGEX REPLACE "^[^(]*\\(([^)]*)\\)" "\\1" parameters "${declaration}")
        string(REPLACE "," ";" parameters "${parameters}")
        set(bytes 0)
        foreach(parameter IN LISTS parameters)
            if(parameter MATCHES "(double|int64_t)")
                math(EXPR bytes "${bytes} + 8")
            else()
                math(EXPR bytes "${bytes} + 4")
            endif()
        endforeach()
        string(APPEND name "@${bytes}")
    endif()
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
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # ld's own import library would name the imports as the DLL exports them (ZemRotate), while
    # a caller compiled with the header asks for ZemRotate@36. dlltool -k makes one from the
    # .def whose symbols are the decorated names and whose imports are the plain ones.
    find_program(ZEM_DLLTOOL NAMES ${ZEM_MINGW_TRIPLET}-dlltool REQUIRED)
    add_custom_command(TARGET ZemCBmp POST_BUILD
        COMMAND ${ZEM_DLLTOOL} -k -d ${ZEMCBMP_DEF_FILE} -D ZemCBmp.dll
            -l $<TARGET_LINKER_FILE:ZemCBmp>
        VERBATIM)
endif()

# The same import library in the format of Microsoft's linker (short import objects), from the
# .def with llvm-dlltool: on 32-bit, -k as above.
find_program(ZEM_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(zem_msvc_lib_options -m i386 -k)
else()
    set(zem_msvc_lib_options -m i386:x86-64)
endif()
set(zem_msvc_lib ${CMAKE_CURRENT_BINARY_DIR}/ZemCBmp.lib)
add_custom_command(OUTPUT ${zem_msvc_lib}
    COMMAND ${ZEM_LLVM_DLLTOOL} ${zem_msvc_lib_options} -d ${ZEMCBMP_DEF_FILE} -D ZemCBmp.dll
        -l ${zem_msvc_lib}
    DEPENDS ${ZEMCBMP_DEF_FILE} VERBATIM)
add_custom_target(zemcbmp_msvc_import_library ALL DEPENDS ${zem_msvc_lib})

# The SDK's README, for this architecture.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(ZEM_SDK_CPU "x86 (32-bit)")
    set(ZEM_SDK_BITS 32)
    set(ZEM_SDK_PROMPT "x86")
    set(ZEM_SDK_CONVENTION "
The handle entry points are __stdcall, exported under their plain names (ZemRotate, not
ZemRotate@36), as programs that bind them by name at run time expect. The header declares
them with ZEM_HANDLE_CALL, so C and C++ programs that include it call them right; declare
pointers to them with it too (the header shows how). The other functions are cdecl, the C
default. Both import libraries map the names the compiler asks for (_ZemRotate@36) to the
plain ones; one made from the .def must do the same (dlltool -k).")
else()
    set(ZEM_SDK_CPU "x86-64")
    set(ZEM_SDK_BITS 64)
    set(ZEM_SDK_PROMPT "x64")
    set(ZEM_SDK_CONVENTION "
A program may also load the DLL at run time (LoadLibraryExW with
LOAD_LIBRARY_SEARCH_APPLICATION_DIR, then GetProcAddress); x64 Windows has one calling
convention.")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows-sdk/README.txt.in
    ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)

install(TARGETS ZemCBmp RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${zem_header} DESTINATION include)
install(FILES ${ZEMCBMP_DEF_FILE} ${zem_msvc_lib} DESTINATION lib)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/rotation.md DESTINATION doc)
install(FILES ${PROJECT_SOURCE_DIR}/docs/getting-started-windows.md DESTINATION doc
    RENAME getting-started.md)
install(FILES ${PROJECT_SOURCE_DIR}/examples/effects.c DESTINATION examples)
install(FILES ${PROJECT_SOURCE_DIR}/examples/windows/handles.c DESTINATION examples)
