# SPDX-License-Identifier: MIT
# What both MinGW-w64 toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR and
# KVADREL_MINGW_TRIPLET first. The -posix compilers: the win32 thread model has no std::thread or
# std::mutex.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KVADREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KVADREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KVADREL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KVADREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program one file: the C and C++ run-times and winpthreads linked in, no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
