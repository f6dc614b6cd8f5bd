# SPDX-License-Identifier: MIT
# Cross-building kvadrel.exe and kvadrel-tab.exe for 64-bit Windows with Debian's MinGW-w64:
#   cmake --preset windows-x86_64
# (CMakePresets.json gives the options; `make windows-build-x86_64` builds the same tree.)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KVADREL_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
