// SPDX-License-Identifier: MIT
// How fast one Calculate is, against the algorithm written out plainly and against the cost of
// the FSINCOS instructions alone; and the exact R1 and R2 in pairs per second beside the legacy rule's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bands.h"
#include "bits.h"
#include "exact_decimal.h"
#include "exact_fast.h"
#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "kvadrel/value_range.h"
#include "reference_rms.h"

namespace {

using kvadrel::Extended;

void BM_RunCalculation(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kvadrel::RunCalculation("3", "0", U','));
}
BENCHMARK(BM_RunCalculation);

void BM_Straightforward(benchmark::State& state) {
    for (auto _ : state) {
        const Extended alpha = kvadrel::ParseNumber("3", U',');
        const Extended beta = kvadrel::ParseNumber("0", U',');
        benchmark::DoNotOptimize(kvadrel::FormatResult(kvadrel::reference::CalcRMS1(alpha, beta), U','));
        benchmark::DoNotOptimize(kvadrel::FormatResult(kvadrel::reference::CalcRMS2(alpha, beta), U','));
    }
}
BENCHMARK(BM_Straightforward);

void BM_SinCosFloor(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kvadrel::reference::SinCosFloor(3, 0));
}
BENCHMARK(BM_SinCosFloor);

using kvadrel::bench::BandPairs;
using kvadrel::bench::kBands;
using kvadrel::bench::kSpread;

// The legacy rule for one pair, and the exact values over the spread of alpha.
void BM_CalcRMSPairs(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadrel::CalcRMS(kSpread[i], kvadrel::bench::kSpreadBeta));
        i = (i + 1) % std::size(kSpread);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CalcRMSPairs);

void BM_CalcExactRMSPairs(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadrel::CalcExactRMS(kSpread[i], kvadrel::bench::kSpreadBeta));
        i = (i + 1) % std::size(kSpread);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CalcExactRMSPairs);

void BM_MPFRPairs(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadrel::detail::SlowExactRMS(kSpread[i], kvadrel::bench::kSpreadBeta));
        i = (i + 1) % std::size(kSpread);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MPFRPairs);

void BM_CalcExactRMSAt(benchmark::State& state) {
    const Extended alpha = kSpread[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(kvadrel::CalcExactRMS(alpha, kvadrel::bench::kSpreadBeta));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    char label[32];
    std::snprintf(label, sizeof label, "alpha %Lg", alpha);
    state.SetLabel(label);
}
BENCHMARK(BM_CalcExactRMSAt)->DenseRange(0, std::size(kSpread) - 1);

// Pairs by band of alpha: the exact values and the legacy rule's on the same pairs.
template <kvadrel::RMSValues (*Calculate)(Extended, Extended)>
void PairsInBand(benchmark::State& state) {
    const kvadrel::bench::Band& band = kBands[state.range(0)];
    const auto pairs = BandPairs(band);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Calculate(pairs[i].first, pairs[i].second));
        i = (i + 1) % pairs.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel(band.name);
}
// With the share of values (two a pair) that the fast evaluation leaves to MPFR.
void BM_ExactInBand(benchmark::State& state) {
    PairsInBand<kvadrel::CalcExactRMS>(state);
    int fallbacks = 0;
    const auto pairs = BandPairs(kBands[state.range(0)]);
    for (const auto& [alpha, beta] : pairs) {
        const kvadrel::RMSValues fast = kvadrel::detail::FastExactRMS(alpha, beta);
        fallbacks += std::isnan(fast.rms1) + std::isnan(fast.rms2);
    }
    state.counters["fallback"] = fallbacks / (2.0 * static_cast<double>(pairs.size()));
}
// MPFR's path alone, as the exact values were before the fast evaluation.
void BM_MPFRInBand(benchmark::State& state) {
    PairsInBand<kvadrel::detail::SlowExactRMS>(state);
}
void BM_LegacyInBand(benchmark::State& state) {
    PairsInBand<kvadrel::CalcRMS>(state);
}
BENCHMARK(BM_ExactInBand)->DenseRange(0, std::size(kBands) - 1);
BENCHMARK(BM_MPFRInBand)->DenseRange(0, std::size(kBands) - 1);
BENCHMARK(BM_LegacyInBand)->DenseRange(0, std::size(kBands) - 1)->MinTime(0.1);

// A pasted megabyte must cost time in proportion to its length, whether it converts or not.
void BM_ParseLongText(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::string digits = "1," + std::string(length, '7');
    const std::string invalid = std::string(length, '7') + "x";
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadrel::ParseNumber(digits, U','));
        try {
            kvadrel::ParseNumber(invalid, U',');
        } catch (const kvadrel::ConversionError& error) {
            benchmark::DoNotOptimize(error.what());
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * state.range(0));
}
BENCHMARK(BM_ParseLongText)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Complexity();

// The dearest text of all to read: exactly halfway between the smallest normal value and the next,
// whose 11515 digits all have to be weighed. Its cost is bounded: no longer text costs more than
// its scan beyond it.
void BM_ParseHalfwayText(benchmark::State& state) {
    const std::string text = kvadrel::testing::ExactHalfway(std::uint64_t{1} << 63, -16446);
    for (auto _ : state) benchmark::DoNotOptimize(kvadrel::ParseNumber(text, U','));
    state.SetLabel(std::to_string(text.size()) + " characters");
}
BENCHMARK(BM_ParseHalfwayText);

// A table's axis: one value costs a product and a division of small big integers, against the
// some 0.35 ms of computing its row.
void RangeValues(benchmark::State& state, const kvadrel::ValueRange& range) {
    std::uint64_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(range.At(index));
        index = index + 7919 < range.Count() ? index + 7919 : index + 7919 - range.Count();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_SteppedRangeAt(benchmark::State& state) {
    RangeValues(state, kvadrel::ValueRange::Stepped("0", "0.001", "1000", U'.'));
    state.SetLabel("0:0.001:1000");
}
BENCHMARK(BM_SteppedRangeAt);

void BM_SpacedRangeAt(benchmark::State& state) {
    RangeValues(state, kvadrel::ValueRange::Spaced("0", "1.5708", 1000001, U'.'));
    state.SetLabel("0:1.5708/1000001");
}
BENCHMARK(BM_SpacedRangeAt);

// Steps far below the smallest extended value: making the range and reaching its first rows costs
// the same for any exponent (it once built the whole power of ten: 32 s for 1e-40000000).
void BM_RangeFarBelowTheSmallestValue(benchmark::State& state) {
    const std::string power = "e-" + std::to_string(state.range(0));
    for (auto _ : state) {
        const kvadrel::ValueRange range = kvadrel::ValueRange::Stepped("0", "1" + power, "5" + power, U'.');
        benchmark::DoNotOptimize(range.At(1));
        benchmark::DoNotOptimize(range.At(4));
    }
    state.SetLabel("0:1" + power + ":5" + power);
}
BENCHMARK(BM_RangeFarBelowTheSmallestValue)->Arg(5000)->Arg(40'000'000)->Arg(100'000'000)->Arg(4'294'967'296);

// -d 17 for a typical R: rounded once from the exact binary value.
void BM_FormatSignificant17(benchmark::State& state) {
    const Extended r1 = kvadrel::CalcRMS1(3, 0);
    for (auto _ : state) benchmark::DoNotOptimize(kvadrel::FormatSignificant(r1, 17, U'.'));
}
BENCHMARK(BM_FormatSignificant17);

void BM_FormatResult(benchmark::State& state) {
    const Extended r1 = kvadrel::CalcRMS1(3, 0);
    for (auto _ : state) benchmark::DoNotOptimize(kvadrel::FormatResult(r1, U'.'));
}
BENCHMARK(BM_FormatResult);

// Timings are only worth comparing if both sides compute the same thing.
bool SameBits() {
    const kvadrel::RMSValues fast = kvadrel::CalcRMS(3, 0);
    using kvadrel::testing::BitsOf;
    return BitsOf(fast.rms1) == BitsOf(kvadrel::reference::CalcRMS1(3, 0)) &&
           BitsOf(fast.rms2) == BitsOf(kvadrel::reference::CalcRMS2(3, 0));
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            if (name == "BM_RunCalculation") fast_ = run.GetAdjustedRealTime();
            if (name == "BM_Straightforward") plain_ = run.GetAdjustedRealTime();
            if (name == "BM_SinCosFloor") floor_ = run.GetAdjustedRealTime();
            if (name == "BM_CalcRMSPairs") legacy_ = run.GetAdjustedRealTime();
            if (name == "BM_CalcExactRMSPairs") exact_ = run.GetAdjustedRealTime();
            for (std::size_t b = 0; b < std::size(kBands); ++b) {
                const std::string suffix = "/" + std::to_string(b);
                if (name.rfind("BM_ExactInBand" + suffix, 0) == 0) exactBands_[b] = run.GetAdjustedRealTime();
                if (name.rfind("BM_LegacyInBand" + suffix, 0) == 0) legacyBands_[b] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Real times are in nanoseconds.
        if (legacy_ > 0 && exact_ > 0) {
            std::printf("\nPairs per second: exact %.0f, legacy rule %.0f (the exact values %.1fx as fast)\n",
                        1e9 / exact_, 1e9 / legacy_, legacy_ / exact_);
        }
        std::printf("\nPairs per second by band, beta up to 1.5 unless named:\n");
        std::printf("  %-26s %12s %12s %8s\n", "alpha", "exact", "legacy", "ratio");
        for (std::size_t b = 0; b < std::size(kBands); ++b) {
            if (exactBands_[b] <= 0 || legacyBands_[b] <= 0) continue;
            std::printf("  %-26s %12.0f %12.0f %7.1fx\n", kBands[b].name, 1e9 / exactBands_[b], 1e9 / legacyBands_[b],
                        legacyBands_[b] / exactBands_[b]);
        }
        if (fast_ <= 0 || plain_ <= 0 || floor_ <= 0) return;
        std::printf("\nRunCalculation(\"3\", \"0\") is %.2fx faster than the straightforward evaluation (target: 6x)\n",
                    plain_ / fast_);
        std::printf("FSINCOS floor: %.1f us; RunCalculation takes %.2fx the floor\n", floor_ / 1000, fast_ / floor_);
    }

private:
    double fast_ = 0;
    double plain_ = 0;
    double floor_ = 0;
    double legacy_ = 0;
    double exact_ = 0;
    double exactBands_[std::size(kBands)] = {};
    double legacyBands_[std::size(kBands)] = {};
};

}  // namespace

int main(int argc, char** argv) {
    if (!SameBits()) {
        std::fprintf(stderr, "the one-pass and the straightforward evaluation differ; no timing\n");
        return EXIT_FAILURE;
    }
    std::printf("one-pass and straightforward evaluation give identical bits for alpha 3, beta 0\n");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
