# SPDX-License-Identifier: MIT
# Liberation Sans 2, from Debian's fonts-liberation2, under the SIL Open Font License, which allows
# building it into a program (Liberation 1, in fonts-liberation, is under the GPL). The windows
# carry it to stand in for MS Sans Serif, and the plot measures and draws its texts with it:
# KVADREL_FONT_Regular and KVADREL_FONT_Bold.
include_guard(GLOBAL)
foreach(face Regular Bold)
    find_file(KVADREL_FONT_${face} LiberationSans-${face}.ttf
        PATHS /usr/share/fonts/truetype/liberation2 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
endforeach()
