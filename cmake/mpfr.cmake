# SPDX-License-Identifier: MIT
# MPFR, the target kvadrel_mpfr: Debian's libmpfr-dev on Linux, built from Debian's sources for Windows.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/mpfr-mingw.cmake)
else()
    find_path(KVADREL_MPFR_INCLUDE_DIR mpfr.h REQUIRED)
    find_library(KVADREL_MPFR_LIBRARY mpfr REQUIRED)
    find_library(KVADREL_GMP_LIBRARY gmp REQUIRED)
    add_library(kvadrel_mpfr INTERFACE)
    target_include_directories(kvadrel_mpfr SYSTEM INTERFACE ${KVADREL_MPFR_INCLUDE_DIR})
    target_link_libraries(kvadrel_mpfr INTERFACE ${KVADREL_MPFR_LIBRARY} ${KVADREL_GMP_LIBRARY})
endif()
