# SPDX-License-Identifier: MIT
# Liberation Sans 2, from Debian's fonts-liberation2, under the SIL Open Font License. It stands in
# for MS Sans Serif in the windows, and the plot measures and draws its texts with it.
# On Linux the programs read the system's files at run time, from KVADREL_FONT_DIR (the package
# depends on fonts-liberation2), and carry no copy. The Windows programs, where no such package
# exists, carry it: KVADREL_FONT_Regular and KVADREL_FONT_Bold are the files they embed.
include_guard(GLOBAL)
set(KVADREL_FONT_DIR /usr/share/fonts/truetype/liberation2 CACHE PATH
    "Where the Linux programs find LiberationSans-Regular.ttf and -Bold.ttf at run time")
if(WIN32)
    foreach(face Regular Bold)
        find_file(KVADREL_FONT_${face} LiberationSans-${face}.ttf
            PATHS /usr/share/fonts/truetype/liberation2 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    endforeach()
endif()
