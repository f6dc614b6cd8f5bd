// SPDX-License-Identifier: MIT
// The plot as SVG, written from its display list: the same bytes on every system.
#pragma once

#include <string>
#include <string_view>

#include "kvadrel/plot/scene.h"

namespace kvadrel::plot {

// `title` and `description` are the document's metadata, UTF-8.
std::string WriteSvg(const Scene& scene, std::string_view title, std::string_view description);

// A coordinate as SVG has it: at most three decimals, without trailing zeros, in every locale.
std::string SvgNumber(double value);

}  // namespace kvadrel::plot
