# SPDX-License-Identifier: MIT
# The Debian package: `make package` (cpack with the DEB generator) writes
# dist/kvadrel_<version>_amd64.deb with the programs, the desktop files, the manual pages and the
# documents Debian asks for. Its dependencies come from the binaries (dpkg-shlibdeps).
include(GNUInstallDirs)

set(KVADREL_MAINTAINER "Kvadrel developers <maintainers@${KVADREL_HOME_PAGE}>")
set(kvadrel_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kvadrel)
set(kvadrel_packaging ${CMAKE_BINARY_DIR}/packaging)

# The copyright file: Kvadrel's licence from LICENSE, as the copyright format writes a text (each
# line indented one space, " ." for an empty one), and the copyright and licence of the font built
# into the window from fonts-liberation2's own copyright file (its first paragraph, which covers
# the fonts).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kvadrel_license)
string(FIND "${kvadrel_license}" "Permission is hereby granted" permission)
if(permission LESS 0)
    message(FATAL_ERROR "LICENSE is not the MIT licence")
endif()
string(SUBSTRING "${kvadrel_license}" ${permission} -1 kvadrel_license)
string(STRIP "${kvadrel_license}" kvadrel_license)
string(REPLACE "\n\n" "\n.\n" kvadrel_license "${kvadrel_license}")
string(REPLACE "\n" "\n " KVADREL_LICENSE_TEXT " ${kvadrel_license}")
# The package always carries the window, so its copyright file always names the font.
file(READ /usr/share/doc/fonts-liberation2/copyright font_copyright)
string(REGEX MATCH "\nFiles: \\*\nCopyright:(\n.*)\nLicense: (SIL-OFL-1.1\n.*)\n\nFiles: debian" font_paragraph
       "${font_copyright}")
if(NOT CMAKE_MATCH_2)
    message(FATAL_ERROR "cannot find the fonts' paragraph in fonts-liberation2's copyright file")
endif()
set(KVADREL_FONT_COPYRIGHT "${CMAKE_MATCH_1}")
set(KVADREL_FONT_LICENSE "${CMAKE_MATCH_2}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${kvadrel_packaging}/copyright @ONLY)

# The manual pages, from their scdoc sources, and the changelog; gzip -n keeps no timestamp, and
# the pages carry the release's date (SOURCE_DATE_EPOCH, which every custom command gets), not the
# build's.
find_program(SCDOC scdoc REQUIRED)
set(kvadrel_pages kvadrel kvadrel-tab)
set(kvadrel_compressed "")
foreach(page IN LISTS kvadrel_pages)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd)
    set(output ${kvadrel_packaging}/${page}.1.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "${SCDOC} < '${source}' | gzip -9n > '${output}'"
        DEPENDS ${source} VERBATIM)
    list(APPEND kvadrel_compressed ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${kvadrel_packaging}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "bash '${PROJECT_SOURCE_DIR}/packaging/debian-changelog.sh' '${PROJECT_SOURCE_DIR}/CHANGELOG.md' kvadrel '${KVADREL_MAINTAINER}' | gzip -9n > '${changelog}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.sh VERBATIM)
add_custom_target(kvadrel_documents ALL DEPENDS ${kvadrel_compressed} ${changelog})
install(FILES ${kvadrel_packaging}/copyright ${changelog} DESTINATION ${kvadrel_doc_dir})

# The programs have no libraries of their own: the loader finds Qt where the system keeps it, not
# first beside the binary (qt_standard_project_setup's $ORIGIN). Stripped for the package, they
# also lose the compiler's version notes, as dh_strip does.
foreach(program kvadrel kvadrel-tab)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "")
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                                COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvadrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KVADREL_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "The Kvadrel developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator of two RMS integrals, with a Russian window and a table tool")
# CPack puts the summary first and indents the rest, making an empty line the paragraph mark; it
# strips the last line, which therefore cannot be one of the indented (verbatim) ones.
set(CPACK_PACKAGE_DESCRIPTION "Kvadrel is a desktop calculator for anyone who needs the root-mean-square
values R1 and R2 of cos^2(x) sin^2(alpha sin(x) + beta) and
cos^2(x) cos^2(alpha sin(x) + beta) over one period, for given alpha and
beta. It computes them by the midpoint rule with 10000 nodes in 80-bit x87
extended precision, the same bit for bit as the tables its users already
have.

It comes as two programs:
 - kvadrel, a small window in Russian: type alpha and beta, press Enter, and
   it shows R1 and R2 to five significant digits;
 - kvadrel-tab, a command-line tool that writes tables of R1 and R2 over
   ranges of alpha and beta (tsv, csv, gnuplot, JSON lines) and draws them
   as SVG, PNG or PDF plots.

Both give the same numbers, bit for bit.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://${KVADREL_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts (the fields' right-click menu, the standard buttons): Qt only recommends
# them, and the window is in Russian alone, so an English menu in it would be a broken interface.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# The ar and tar time stamps: the release's, unless SOURCE_DATE_EPOCH says otherwise when cpack runs.
set(kvadrel_cpack_options ${kvadrel_packaging}/cpack-options.cmake)
file(CONFIGURE OUTPUT ${kvadrel_cpack_options} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} @KVADREL_SOURCE_DATE_EPOCH@)
endif()
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${kvadrel_cpack_options})
include(CPack)
