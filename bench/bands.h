// SPDX-License-Identifier: MIT
// The pairs the exact values are timed on: a spread of alpha, and bands of it. Public headers
// only, so that the exact values as they were before their fast evaluation are timed on the same.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "kvadrel/extended.h"

namespace kvadrel::bench {

// Tiny (the series), the usual, where the legacy rule fails, large (the reduction of 2α) and
// from 2^64 on (exactly 1/2); beta 0.3.
constexpr Extended kSpread[] = {1e-3L, 0.7L, 3, 4990, 1e6L, 1e18L, 1e300L};
constexpr Extended kSpreadBeta = 0.3L;

// Beta up to 1.5 (the last band: beta near 10^4000); each band's alpha spread evenly over its
// logarithm.
struct Band {
    const char* name;
    Extended low;
    Extended high;
    Extended beta;  // the scale of beta
};
constexpr Band kBands[] = {
    {"alpha < 1", 1e-4L, 1, 1.5L},
    {"1 - 10", 1, 10, 1.5L},
    {"10 - 100", 10, 100, 1.5L},
    {"100 - 10^3", 100, 1e3L, 1.5L},
    {"10^3 - 10^4", 1e3L, 1e4L, 1.5L},
    {"10^4 - 10^6", 1e4L, 1e6L, 1.5L},
    {"10^6 - 10^18", 1e6L, 1e18L, 1.5L},
    {"10^18 - 2^64", 1e18L, 0x1p64L, 1.5L},
    {"1 - 100, beta ~ 10^4000", 1, 100, 1e4000L},
};

inline std::vector<std::pair<Extended, Extended>> BandPairs(const Band& band) {
    std::vector<std::pair<Extended, Extended>> pairs(256);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Extended u = (static_cast<Extended>(i) + 0.5L) / static_cast<Extended>(pairs.size());
        const Extended v = static_cast<Extended>((i * 97) % pairs.size()) / static_cast<Extended>(pairs.size());
        pairs[i] = {band.low * std::pow(band.high / band.low, u), band.beta * (0.1L + v)};
    }
    return pairs;
}

inline std::vector<std::pair<Extended, Extended>> SpreadPairs() {
    std::vector<std::pair<Extended, Extended>> pairs;
    for (const Extended alpha : kSpread) pairs.emplace_back(alpha, kSpreadBeta);
    return pairs;
}

}  // namespace kvadrel::bench
