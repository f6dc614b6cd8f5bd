# SPDX-License-Identifier: MIT
# MPFR (with GMP beneath it) for the exact R1 and R2, as the target kvadrel_mpfr. On Linux it is
# Debian's libmpfr-dev and libgmp-dev; the Windows trees build theirs from Debian's sources
# (mpfr-mingw.cmake).
include_guard(GLOBAL)
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/mpfr-mingw.cmake)
    return()
endif()
find_path(KVADREL_MPFR_INCLUDE_DIR mpfr.h)
find_library(KVADREL_MPFR_LIBRARY mpfr)
find_path(KVADREL_GMP_INCLUDE_DIR gmp.h)
find_library(KVADREL_GMP_LIBRARY gmp)
if(NOT KVADREL_MPFR_INCLUDE_DIR OR NOT KVADREL_MPFR_LIBRARY OR NOT KVADREL_GMP_INCLUDE_DIR OR NOT KVADREL_GMP_LIBRARY)
    message(FATAL_ERROR "MPFR and GMP are missing: install libmpfr-dev and libgmp-dev")
endif()
add_library(kvadrel_mpfr INTERFACE)
target_include_directories(kvadrel_mpfr SYSTEM INTERFACE ${KVADREL_MPFR_INCLUDE_DIR} ${KVADREL_GMP_INCLUDE_DIR})
target_link_libraries(kvadrel_mpfr INTERFACE ${KVADREL_MPFR_LIBRARY} ${KVADREL_GMP_LIBRARY})
