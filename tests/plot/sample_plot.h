// SPDX-License-Identifier: MIT
// The curves the plot tests draw: four betas over alpha from 0 to 20, as the README's picture,
// with a failed row in the first curve, which must leave a gap.
#pragma once

#include <limits>

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/plot/geometry.h"

namespace kvadrel::plot::testing {

inline PlotData SamplePlot() {
    constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();
    PlotData data;
    for (const Extended beta : {0.0L, 0.5236L, 1.0472L, 1.5708L}) {
        PlotData::Curves curves{beta, {}};
        for (int i = 0; i <= 400; ++i) {
            const Extended alpha = i / 20.0L;
            const RMSValues r = CalcRMS(alpha, beta);
            const bool failed = beta == 0 && i == 200;
            curves.points.push_back({static_cast<double>(alpha), failed ? kFailed : static_cast<double>(r.rms1),
                                     failed ? kFailed : static_cast<double>(r.rms2)});
        }
        data.AddCurves(std::move(curves));
    }
    return data;
}

inline PlotTexts EnglishTexts() {
    return {"R1 and R2 against α", "R1, β = %1", "R2, β = %1", "R1_exact, β = %1", "R2_exact, β = %1"};
}

}  // namespace kvadrel::plot::testing
