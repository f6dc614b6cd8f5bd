# SPDX-License-Identifier: MIT
# What every piece of Windows code here is compiled with: UTF-16 entry points and texts, no
# min/max macros, and Windows 7 as the oldest system (what came later is looked up at run time).
add_library(kvadrel_windows INTERFACE)
target_compile_definitions(kvadrel_windows INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                     _WIN32_WINNT=0x0601 WINVER=0x0601)
