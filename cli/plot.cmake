# SPDX-License-Identifier: MIT
# The plot's parts that are plain C++ (font metrics, layout, tick labels, the SVG writer) and,
# apart, the renderer of the platform: QPainter on Linux, GDI+ on Windows, which needs no Qt.
include(${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake)

# Liberation Sans 2, from Debian's fonts-liberation2, under the SIL Open Font License, which allows
# building it into the program: the layout measures text with it and the renderers draw with it.
set(kvadrel_plot_fonts)
foreach(face Regular Bold)
    find_file(KVADREL_PLOT_FONT_${face} LiberationSans-${face}.ttf
        PATHS /usr/share/fonts/truetype/liberation2 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    kvadrel_embed_file(font FILE ${KVADREL_PLOT_FONT_${face}} NAMESPACE kvadrel::tab::font_data
                       SYMBOL kLiberationSans${face})
    list(APPEND kvadrel_plot_fonts ${font})
endforeach()

add_library(kvadrel_plot STATIC
    ${CMAKE_CURRENT_LIST_DIR}/plot_font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_font.h
    ${CMAKE_CURRENT_LIST_DIR}/plot_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_geometry.h
    ${CMAKE_CURRENT_LIST_DIR}/plot_labels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_labels.h
    ${CMAKE_CURRENT_LIST_DIR}/plot_scene.h
    ${CMAKE_CURRENT_LIST_DIR}/plot_svg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_svg.h
    ${kvadrel_plot_fonts}
)
# Includes name their layer: "cli/plot_font.h".
target_include_directories(kvadrel_plot PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kvadrel_plot PUBLIC kvadrel_core PRIVATE kvadrel_boost kvadrel_warnings)
# The 32-bit x87 keeps a double in 80 bits between steps, which moves the last digit of a
# coordinate now and then; SSE2 rounds every step to a double, as the other builds do, so the
# SVG bytes are the same. (The core's long double stays on the x87.)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
    target_compile_options(kvadrel_plot PRIVATE -msse2 -mfpmath=sse)
endif()

if(WIN32)
    add_library(kvadrel_plot_render STATIC ${CMAKE_CURRENT_LIST_DIR}/plot_render_mingw.cpp)
    target_compile_definitions(kvadrel_plot_render PRIVATE UNICODE _UNICODE NOMINMAX)
    target_link_libraries(kvadrel_plot_render PUBLIC kvadrel_plot PRIVATE gdiplus ole32 kvadrel_warnings)
else()
    find_package(Qt6 6.3 REQUIRED COMPONENTS Gui)
    add_library(kvadrel_plot_render STATIC ${CMAKE_CURRENT_LIST_DIR}/plot_render_posix.cpp)
    target_link_libraries(kvadrel_plot_render PUBLIC kvadrel_plot PRIVATE Qt6::Gui kvadrel_warnings)
endif()
