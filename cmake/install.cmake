# SPDX-License-Identifier: MIT
# What `cmake --install` adds to the programs' own files, for Debian's package (debian/rules
# installs the whole project) and for an install by hand: the manual pages, from their scdoc
# sources, dated by the release (SOURCE_DATE_EPOCH, which every custom command gets), not by the
# build; and the programs without a RUNPATH.
include(GNUInstallDirs)

find_program(SCDOC scdoc REQUIRED)
# Make (Debian's build), unlike Ninja, makes no folder for a command's output.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
set(kvadrel_pages "")
foreach(page kvadrel kvadrel-tab)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd)
    set(output ${CMAKE_BINARY_DIR}/man/${page}.1)
    add_custom_command(OUTPUT ${output}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tools/man_page.sh ${source} ${output}
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/tools/man_page.sh VERBATIM)
    list(APPEND kvadrel_pages ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(kvadrel_manual_pages ALL DEPENDS ${kvadrel_pages})

# The programs have no libraries of their own: the loader finds Qt where the system keeps it, not
# first beside the binary (qt_standard_project_setup's $ORIGIN).
foreach(program kvadrel kvadrel-tab)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "")
    endif()
endforeach()
