// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "calculation_table.h"
#include "kvadrel/calculation.h"
#include "kvadrel/number_text.h"
#include "texts.h"

namespace kvadrel {
namespace {

// Runs RunCalculation from input texts to result texts and compares them with a table of known
// results, under each separator and from several threads. The overload with a CalculationState
// also shows how far a failed run got: alpha is converted and stored first, then beta, and only
// then are the results calculated.
TEST(RunCalculation, TableUnderEverySeparator) {
    for (const testing::Separator& sep : testing::kSeparators) {
        for (const testing::CalculationRow& r : testing::kCalculationTable) {
            const auto local = [&sep](const char* t) { return testing::Localised(t, sep.utf8); };
            SCOPED_TRACE(local(r.alpha) + " / " + local(r.beta));
            const ResultTexts got = RunCalculation(local(r.alpha), local(r.beta), sep.code);
            EXPECT_EQ(got.rms1, local(r.rms1));
            EXPECT_EQ(got.rms2, local(r.rms2));
        }
    }
}

TEST(RunCalculation, AlphaIsConvertedFirstAndStaysWhenBetaFails) {
    // Values that none of the inputs below give, so a field that still holds its own was not
    // written.
    CalculationState state{11, 22};
    try {
        RunCalculation("abc", "xyz", U',', state);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");  // xyz is never read
    }
    EXPECT_EQ(state.Alfa, 11);
    EXPECT_EQ(state.Beta, 22);

    try {
        // Blanks around a number are accepted, so alpha becomes 2.5. Beta fails on the x, and the
        // message quotes it without its outer blanks.
        RunCalculation(" 2,5 ", " 7 x ", U',', state);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'7 x' is not a valid floating point value");
    }
    EXPECT_EQ(state.Alfa, 2.5L);
    EXPECT_EQ(state.Beta, 22);

    RunCalculation("3", "0,5", U',', state);
    EXPECT_EQ(state.Alfa, 3);
    EXPECT_EQ(state.Beta, 0.5L);
}

TEST(RunCalculation, OverflowIsReportedAsItself) {
    CalculationState state;
    try {
        // The largest extended value is about 1.19E4932, so both texts still convert and the
        // overflow comes from the calculation. That is why both fields hold the new values
        // afterwards.
        RunCalculation("1E4932", "1E4932", U',', state);
        FAIL() << "no error";
    } catch (const ConversionError&) {
        FAIL() << "reported as a conversion error";
    } catch (const FloatOverflowError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    EXPECT_EQ(state.Alfa, 1e4932L);
    EXPECT_EQ(state.Beta, 1e4932L);
}

TEST(RunCalculation, RepeatsGiveTheSameTexts) {
    const ResultTexts first = RunCalculation("2,5", "0,7", U',');
    const ResultTexts second = RunCalculation("2,5", "0,7", U',');
    EXPECT_EQ(first.rms1, second.rms1);
    EXPECT_EQ(first.rms2, second.rms2);
}

TEST(RunCalculation, SeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    // One counter for each thread, so no lock is needed; they are read only after every thread has
    // been joined.
    std::vector<int> wrong(16, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 20; ++k) {
                // Each thread starts at a different row, so different inputs are calculated at the
                // same time: thread 3 in round 5 takes row 8, modulo the table's size.
                const testing::CalculationRow& r = testing::kCalculationTable[(t + static_cast<std::size_t>(k)) %
                                                                              std::size(testing::kCalculationTable)];
                const ResultTexts got = RunCalculation(r.alpha, r.beta, U',');
                wrong[t] += got.rms1 != r.rms1 || got.rms2 != r.rms2;
                // A failing conversion between the good ones, to show that an error in one thread
                // disturbs neither its next round nor the other threads. A missing exception
                // counts as wrong.
                try {
                    RunCalculation("abc", "0", U',');
                    ++wrong[t];
                } catch (const ConversionError&) {}
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const int w : wrong) EXPECT_EQ(w, 0);
}

}  // namespace
}  // namespace kvadrel
