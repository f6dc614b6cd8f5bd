# SPDX-License-Identifier: MIT
# The pictures and icons the drawing tool writes into resources/, named from the display scales and
# icon sizes of kvadrel/picture_scales.h, which the windows pick from:
#   KVADREL_PICTURE_PERCENTS  the scales, in order (100, 125, ...)
#   KVADREL_PICTURE_SUFFIX_<percent>  what a scale adds to a file name ("", "@1.25x", ...)
#   KVADREL_PICTURE_NAMES     the formula pictures' and close glyphs' file names at 100 %
#   KVADREL_PICTURES          each of them at every scale, scale by scale
#   KVADREL_ICON_SIZES        the sizes each icon is drawn at, in pixels
#   kvadrel_icon_file(<variable> <icon> <size>)  the file of an icon (kvadrel, window_icon) at a size
set(header ${PROJECT_SOURCE_DIR}/frontend/include/kvadrel/picture_scales.h)
file(STRINGS ${header} scales REGEX "^ +\\{[0-9]+, \"[^\"]*\"\\},$")
set(KVADREL_PICTURE_PERCENTS "")
foreach(scale IN LISTS scales)
    string(REGEX MATCH "([0-9]+), \"([^\"]*)\"" parts "${scale}")
    list(APPEND KVADREL_PICTURE_PERCENTS ${CMAKE_MATCH_1})
    set(KVADREL_PICTURE_SUFFIX_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
file(STRINGS ${header} sizes REGEX "kIconSizes\\{")
string(REGEX REPLACE ".*\\{(.*)\\}.*" "\\1" sizes "${sizes}")
string(REGEX MATCHALL "[0-9]+" KVADREL_ICON_SIZES "${sizes}")
if(NOT scales OR NOT KVADREL_ICON_SIZES)
    message(FATAL_ERROR "no display scales or icon sizes found in ${header}")
endif()

set(KVADREL_PICTURE_NAMES formula_rms1.jpg formula_rms2.jpg close.png close_disabled.png)
set(KVADREL_PICTURES "")
foreach(percent IN LISTS KVADREL_PICTURE_PERCENTS)
    set(suffix "${KVADREL_PICTURE_SUFFIX_${percent}}")
    foreach(picture IN LISTS KVADREL_PICTURE_NAMES)
        string(REGEX REPLACE "\\.([a-z]+)$" "${suffix}.\\1" file ${picture})
        list(APPEND KVADREL_PICTURES ${PROJECT_SOURCE_DIR}/resources/${file})
    endforeach()
endforeach()

# The 32 px icon is the 16-colour picture, without a size in its name.
function(kvadrel_icon_file variable icon size)
    if(size EQUAL 32)
        set(${variable} ${PROJECT_SOURCE_DIR}/resources/${icon}.png PARENT_SCOPE)
    else()
        set(${variable} ${PROJECT_SOURCE_DIR}/resources/${icon}-${size}.png PARENT_SCOPE)
    endif()
endfunction()
