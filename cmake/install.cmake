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
    # kvadrel-tab's list of formats comes from its table of formats.
    set(filler "")
    if(page STREQUAL "kvadrel-tab" AND TARGET kvadrel_tab_manual_formats)
        set(filler $<TARGET_FILE:kvadrel_tab_manual_formats>)
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tools/man_page.sh ${source} ${output} ${filler}
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/tools/man_page.sh ${filler} VERBATIM)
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
