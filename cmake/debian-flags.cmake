# SPDX-License-Identifier: MIT
# The native build takes Debian's build flags from dpkg-buildflags (stack protector, fortify,
# RELRO), with bind-now on top, so that the programs built and tested here are as hardened as the
# package's. Not in the sanitizer tree, whose instrumentation is its own, not in the MinGW cross
# builds, and not where they come in already (debian/rules: dh passes them in CXXFLAGS and
# LDFLAGS). They go before CMake's per-configuration flags: Release keeps its -O3, and with it
# today's code and results.
option(KVADREL_DPKG_BUILDFLAGS "Add dpkg-buildflags' flags (off where the caller passes them, as dh does)" ON)
if(KVADREL_SANITIZE)
    return()
endif()
set(kvadrel_folder_maps "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
if(CMAKE_CROSSCOMPILING)
    # The MinGW-w64 exes, too, are the same bytes wherever they are built.
    string(APPEND CMAKE_CXX_FLAGS " ${kvadrel_folder_maps}")
    return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND KVADREL_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # Run in the source folder: the -ffile-prefix-map it gives names the folder it runs in.
        execute_process(COMMAND ${DPKG_BUILDFLAGS} --get ${kind} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE kvadrel_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    string(APPEND CMAKE_CXX_FLAGS " ${kvadrel_CPPFLAGS} ${kvadrel_CXXFLAGS}")
    foreach(kind EXE SHARED MODULE)
        string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${kvadrel_LDFLAGS} -Wl,-z,now")
    endforeach()
endif()
# The folders' names stay out of the binaries, so that a build anywhere gives the same bytes.
string(APPEND CMAKE_CXX_FLAGS " ${kvadrel_folder_maps}")
