# SPDX-License-Identifier: MIT
# Cross-building kvadrel.exe for 64-bit Windows with Debian's MinGW-w64:
#   cmake -S . -B build-windows-x86_64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DKVADREL_BUILD_APP=OFF \
#         -DKVADREL_BUILD_TAB=OFF -DKVADREL_BUILD_BENCH=OFF -DKVADREL_BUILD_WINDOWS_APP=ON
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KVADREL_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
