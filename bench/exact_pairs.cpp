// SPDX-License-Identifier: MIT
// The exact values' pairs per second on one core, over the spread of alpha and in each band: a
// line each, "<what>\t<pairs per second>". Only the public API, so that the same program built on
// the core as it was before the fast evaluation gives the figures it is compared with.
//   kvadrel_exact_pairs [seconds per figure]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bands.h"
#include "kvadrel/exact_rms.h"

namespace {

using kvadrel::Extended;
using Pairs = std::vector<std::pair<Extended, Extended>>;

volatile Extended sink;

// The best of five rounds, each of whole passes over the pairs for at least `seconds`.
double PairsPerSecond(const Pairs& pairs, double seconds) {
    using Clock = std::chrono::steady_clock;
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        const Clock::time_point start = Clock::now();
        std::size_t done = 0;
        double elapsed = 0;
        do {
            for (const auto& [alpha, beta] : pairs) {
                const kvadrel::RMSValues values = kvadrel::CalcExactRMS(alpha, beta);
                sink = values.rms1 + values.rms2;
            }
            done += pairs.size();
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < seconds / 5);
        if (static_cast<double>(done) / elapsed > best) best = static_cast<double>(done) / elapsed;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: kvadrel_exact_pairs [seconds per figure]\n");
        return 2;
    }
    std::printf("spread\t%.0f\n", PairsPerSecond(kvadrel::bench::SpreadPairs(), seconds));
    for (const auto& band : kvadrel::bench::kBands) {
        std::printf("%s\t%.0f\n", band.name, PairsPerSecond(kvadrel::bench::BandPairs(band), seconds));
    }
    return 0;
}
