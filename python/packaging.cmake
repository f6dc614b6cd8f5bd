# SPDX-License-Identifier: MIT
# python3-kvadrel, the module's Debian package: `make package` writes it into dist/ beside
# kvadrel's. Built by a script of its own (make_deb.sh), as its files and place differ from the
# main package's; the script this writes takes the output folder and knows the rest.
file(READ /usr/share/doc/pybind11-dev/copyright pybind11_copyright)
if(NOT pybind11_copyright MATCHES "\n(License: BSD-3-Clause\\+CLA\n.*[^\n])\n*$")
    message(FATAL_ERROR "cannot find the licence paragraph in pybind11-dev's copyright file")
endif()
set(PYBIND11_LICENSE "${CMAKE_MATCH_1}")
set(python_packaging ${CMAKE_BINARY_DIR}/packaging/python)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${python_packaging}/copyright @ONLY)
add_custom_command(OUTPUT ${python_packaging}/changelog.gz
    COMMAND sh -c "bash '${PROJECT_SOURCE_DIR}/packaging/debian-changelog.sh' '${PROJECT_SOURCE_DIR}/CHANGELOG.md' python3-kvadrel '${KVADREL_MAINTAINER}' | gzip -9n > '${python_packaging}/changelog.gz'"
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.sh VERBATIM)
add_custom_target(kvadrel_python_documents ALL DEPENDS ${python_packaging}/changelog.gz)

file(GENERATE OUTPUT ${KVADREL_PYTHON_DEB_SCRIPT} CONTENT "#!/bin/sh
# make_deb.sh <output folder>, with this build's files
exec bash '${CMAKE_CURRENT_LIST_DIR}/make_deb.sh' \"$1\" '$<TARGET_FILE_DIR:kvadrel_python>' \\
    '${python_packaging}/copyright' '${python_packaging}/changelog.gz' \\
    '${PROJECT_VERSION}' '${KVADREL_MAINTAINER}' 'https://${KVADREL_HOME_PAGE}' '${KVADREL_RELEASE_DATE}' \\
    '${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}'
")
add_custom_target(kvadrel_python_deb
    COMMAND sh ${KVADREL_PYTHON_DEB_SCRIPT} ${CMAKE_BINARY_DIR}/package
    DEPENDS kvadrel_python kvadrel_python_documents VERBATIM)
