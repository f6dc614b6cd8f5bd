# SPDX-License-Identifier: MIT
# Cross-building kvadrel.exe and kvadrel-tab.exe for 32-bit Windows with Debian's MinGW-w64:
#   cmake --preset windows-i686
# (CMakePresets.json gives the options; `make windows-build-i686` builds the same tree.)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KVADREL_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
