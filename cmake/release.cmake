# SPDX-License-Identifier: MIT
# The releases, from CHANGELOG.md: its top entry must be the version the build carries, and the
# list goes into the AppStream description.
#   KVADREL_RELEASE_DATE   the date of this release
#   KVADREL_RELEASES_XML   <release .../> lines, newest first
#   KVADREL_SOURCE_DATE_EPOCH
#                          the time stamp of what the build and the package write: the release
#                          date (midnight UTC), or SOURCE_DATE_EPOCH where that is set
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md kvadrel_changelog_headings REGEX "^## \\[")
set(KVADREL_RELEASES_XML "")
set(KVADREL_RELEASE_DATE "")
foreach(heading IN LISTS kvadrel_changelog_headings)
    if(NOT heading MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
        message(FATAL_ERROR "CHANGELOG.md: a heading is not '## [X.Y.Z] - YYYY-MM-DD': ${heading}")
    endif()
    if(KVADREL_RELEASE_DATE STREQUAL "")
        if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
            message(FATAL_ERROR "CHANGELOG.md's top entry is ${CMAKE_MATCH_1}, the project's version "
                                "${PROJECT_VERSION}: give the release its entry, or the entry its version")
        endif()
        set(KVADREL_RELEASE_DATE ${CMAKE_MATCH_2})
    endif()
    string(APPEND KVADREL_RELEASES_XML "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\"/>\n")
endforeach()
if(KVADREL_RELEASE_DATE STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md has no release entry")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(KVADREL_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND date -ud ${KVADREL_RELEASE_DATE} +%s OUTPUT_VARIABLE KVADREL_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT KVADREL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${KVADREL_SOURCE_DATE_EPOCH}")
endif()
# Tools that stamp their output with the time (Qt's rcc stores each resource's modification time)
# write this one instead, so that two builds of the same sources give the same bytes.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KVADREL_SOURCE_DATE_EPOCH}")
# So does the MinGW-w64 linker, in each exe's PE header (TimeDateStamp, and so the checksum).
if(WIN32)
    set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KVADREL_SOURCE_DATE_EPOCH}")
endif()
