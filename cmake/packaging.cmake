# The Debian package: `make package` (cpack with the DEB generator) writes
# dist/kvadrel_<version>_amd64.deb with the programs, the desktop files, the manual pages and the
# documents Debian asks for. Its dependencies come from the binaries (dpkg-shlibdeps).
include(GNUInstallDirs)

set(KVADREL_MAINTAINER "Kvadrel developers <maintainers@${KVADREL_HOME_PAGE}>")
set(kvadrel_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kvadrel)
set(kvadrel_packaging ${CMAKE_BINARY_DIR}/packaging)

# The copyright file, with the licence of the font built into the window from fonts-liberation2's
# own copyright file: its first paragraph, which covers the fonts.
if(KVADREL_BUILD_APP)
    file(READ /usr/share/doc/fonts-liberation2/copyright font_copyright)
    string(REGEX MATCH "\nFiles: \\*\n(.*)\n\nFiles: debian" font_paragraph "${font_copyright}")
    if(NOT CMAKE_MATCH_1)
        message(FATAL_ERROR "cannot find the fonts' paragraph in fonts-liberation2's copyright file")
    endif()
    set(KVADREL_FONT_COPYRIGHT "${CMAKE_MATCH_1}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${kvadrel_packaging}/copyright @ONLY)

# The manual pages, from their scdoc sources, and the changelog; gzip -n keeps no timestamp, and
# the pages carry the release's date, not the build's.
find_program(SCDOC scdoc REQUIRED)
set(kvadrel_pages kvadrel kvadrel-tab)
set(kvadrel_compressed "")
foreach(page IN LISTS kvadrel_pages)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd)
    set(output ${kvadrel_packaging}/${page}.1.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "SOURCE_DATE_EPOCH=$(date -ud ${KVADREL_RELEASE_DATE} +%s) ${SCDOC} < '${source}' | gzip -9n > '${output}'"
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvadrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KVADREL_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "The Kvadrel developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "RMS values of two integrand functions over one period")
# CPack puts the summary first and indents the rest, making an empty line the paragraph mark.
set(CPACK_PACKAGE_DESCRIPTION "For two real parameters alpha and beta, Kvadrel computes the
root-mean-square values of cos^2(x) sin^2(alpha sin(x) + beta) and
cos^2(x) cos^2(alpha sin(x) + beta) over one period, by the midpoint rule
with 10000 nodes in 80-bit x87 extended precision, and shows them to five
significant digits, the same bit for bit as the tables its users already
have.

The package holds the window (kvadrel, in Russian) and kvadrel-tab, a
command-line tool for tables and plots over ranges of alpha and beta.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://${KVADREL_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
