// SPDX-License-Identifier: MIT
// The plot as a picture, drawn from its display list by the system's own library: QPainter on
// Linux, GDI+ on Windows. Each renderer draws text in the Liberation Sans of font.h, so that the
// glyphs fit the layout's metrics.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kvadrel/plot/scene.h"

namespace kvadrel::plot {

// GDI+ has no PDF.
#ifdef _WIN32
inline constexpr bool kPdfPlots = false;
#else
inline constexpr bool kPdfPlots = true;
#endif

// Asked between the steps of a drawing: true stops it.
using Stopped = std::function<bool()>;

// The bytes of a PNG file of scene.width x scene.height pixels; nothing when drawing fails or
// is stopped. Throws std::bad_alloc where the memory for the picture cannot be had.
std::optional<std::string> RenderPng(const Scene& scene, const Stopped& stopped);

// The bytes of a one-page PDF file of scene.width x scene.height points, with the document's
// title and creator (UTF-8). Only where kPdfPlots.
std::optional<std::string> RenderPdf(const Scene& scene, const std::string& title, const std::string& creator,
                                     const Stopped& stopped);

}  // namespace kvadrel::plot
