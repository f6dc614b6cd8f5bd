# SPDX-License-Identifier: MIT
# MPFR, and GMP beneath it, for a MinGW-w64 tree: the target kvadrel_mpfr. Debian has no MinGW
# build of either, so the tree builds both, static, from Debian's own source packages, with the
# tree's C compiler (tools/mingw_mpfr.sh, which pins the versions). The source packages are
# fetched by apt and unpacked once, into KVADREL_WINDOWS_SOURCES, which both Windows trees share
# when made by `make` or the presets; the libraries are built there too, once per processor, and
# each tree copies them (the reproducibility check's second tree too: the test
# windows_libraries_reproducible builds them again in another folder). Neither library's own tests
# run here.
set(KVADREL_WINDOWS_SOURCES ${CMAKE_BINARY_DIR}/windows-sources CACHE PATH
    "Where GMP's and MPFR's Debian source packages are fetched and unpacked (the Windows trees may share it)")
cmake_host_system_information(RESULT kvadrel_mpfr_jobs QUERY NUMBER_OF_LOGICAL_CORES)
set(kvadrel_mpfr_script ${PROJECT_SOURCE_DIR}/tools/mingw_mpfr.sh)
set(kvadrel_mpfr_work ${CMAKE_BINARY_DIR}/mpfr-mingw)
set(kvadrel_mpfr_prefix ${kvadrel_mpfr_work}/prefix)
set(kvadrel_mpfr_libraries ${kvadrel_mpfr_prefix}/lib/libmpfr.a ${kvadrel_mpfr_prefix}/lib/libgmp.a)

add_custom_command(OUTPUT ${kvadrel_mpfr_work}/sources.stamp
    COMMAND bash ${kvadrel_mpfr_script} sources ${KVADREL_WINDOWS_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${kvadrel_mpfr_work}/sources.stamp
    DEPENDS ${kvadrel_mpfr_script}
    COMMENT "GMP's and MPFR's Debian source packages, fetched and checked"
    VERBATIM)
# Their make runs its own jobs: Ninja lends it none.
set(kvadrel_mpfr_licenses ${kvadrel_mpfr_prefix}/share/licenses)
add_custom_command(OUTPUT ${kvadrel_mpfr_libraries} ${kvadrel_mpfr_prefix}/include/gmp.h
        ${kvadrel_mpfr_prefix}/include/mpfr.h
        ${kvadrel_mpfr_licenses}/gmp/COPYING.LESSERv3 ${kvadrel_mpfr_licenses}/gmp/COPYINGv3
        ${kvadrel_mpfr_licenses}/mpfr/COPYING.LESSER ${kvadrel_mpfr_licenses}/mpfr/COPYING
    COMMAND bash ${kvadrel_mpfr_script} libraries ${KVADREL_WINDOWS_SOURCES} ${KVADREL_MINGW_TRIPLET}
            ${CMAKE_C_COMPILER} ${kvadrel_mpfr_prefix} ${kvadrel_mpfr_jobs}
    DEPENDS ${kvadrel_mpfr_work}/sources.stamp ${kvadrel_mpfr_script}
    COMMENT "GMP and MPFR for ${KVADREL_MINGW_TRIPLET}, built once in ${KVADREL_WINDOWS_SOURCES}/${KVADREL_MINGW_TRIPLET}"
    VERBATIM)
add_custom_target(kvadrel_mpfr_build DEPENDS ${kvadrel_mpfr_libraries})

# MPFR before GMP, which it calls. The headers' folder exists before the build fills it.
file(MAKE_DIRECTORY ${kvadrel_mpfr_prefix}/include)
add_library(kvadrel_mpfr INTERFACE)
target_include_directories(kvadrel_mpfr SYSTEM INTERFACE ${kvadrel_mpfr_prefix}/include)
target_link_libraries(kvadrel_mpfr INTERFACE ${kvadrel_mpfr_libraries})
add_dependencies(kvadrel_mpfr kvadrel_mpfr_build)
# Their licence texts (the LGPL, and the GPL that it builds on), for what ships linked with them.
set(KVADREL_MPFR_LICENSES
    ${kvadrel_mpfr_licenses}/gmp/COPYING.LESSERv3 ${kvadrel_mpfr_licenses}/gmp/COPYINGv3
    ${kvadrel_mpfr_licenses}/mpfr/COPYING.LESSER ${kvadrel_mpfr_licenses}/mpfr/COPYING)
