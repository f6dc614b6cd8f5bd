// SPDX-License-Identifier: MIT
// Where the rows of a table come from: every (alpha, beta) pair of the ranges, beta in the outer
// loop, or the pairs of an input file, one per line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kvadrel/extended.h"
#include "kvadrel/platform/line_reader.h"
#include "kvadrel/value_range.h"

namespace kvadrel::tab {

struct Row {
    Extended alpha = 0;
    Extended beta = 0;
    bool startsBlock = false;  // the first row of a beta block
    std::string unreadable;    // an input line that gave no pair: why (the row is then skipped)
    // Filled in by the calculation.
    bool failed = false;
    Extended rms1 = 0;
    Extended rms2 = 0;
    // The integrals themselves (CalcExactRMS), which are there where the legacy rule overflows
    // too, and whether the legacy rule's five-digit text of R1 or R2 differs from theirs.
    bool exactFailed = false;
    Extended exactRms1 = 0;
    Extended exactRms2 = 0;
    bool legacyDiffers = false;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    // Appends up to `count` rows. Without mayWait only what is at hand. False once there are no
    // more rows. Throws FileError.
    virtual bool Next(std::vector<Row>& rows, std::size_t count, bool mayWait) = 0;
    // How much of the table is done, from 0 to 1, once `rowsDone` rows are written; nothing
    // when that cannot be told.
    virtual std::optional<double> Fraction(std::uint64_t rowsDone) const = 0;
};

class GridSource : public RowSource {
public:
    GridSource(std::vector<ValueRange> alphas, std::vector<ValueRange> betas);
    bool Next(std::vector<Row>& rows, std::size_t count, bool mayWait) override;
    std::optional<double> Fraction(std::uint64_t rowsDone) const override;

    // Nothing when the count does not fit 64 bits.
    static std::optional<std::uint64_t> RowCount(const std::vector<ValueRange>& alphas,
                                                 const std::vector<ValueRange>& betas);

private:
    struct Cursor {
        std::size_t range = 0;
        std::uint64_t index = 0;
    };
    // Moves to the next value; false past the last one.
    static bool Advance(Cursor& cursor, const std::vector<ValueRange>& ranges);

    std::vector<ValueRange> alphas_;
    std::vector<ValueRange> betas_;
    std::uint64_t rows_;
    Cursor alpha_;
    Cursor beta_;
};

// "alpha beta" per line, separated by blanks (IsBlank); blank lines and lines starting with '#' are
// skipped. A new block starts where beta changes.
class InputSource : public RowSource {
public:
    // Opens `path`, bytes as the system takes them ("-" is standard input). Throws FileError.
    explicit InputSource(const std::string& path);
    ~InputSource() override;
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    bool Next(std::vector<Row>& rows, std::size_t count, bool mayWait) override;
    std::optional<double> Fraction(std::uint64_t rowsDone) const override;

private:
    Row ReadLine(const std::string& line) const;

    std::string name_;        // before the number of a bad line
    std::string quotedName_;  // in a sentence
    platform::OpenedInput input_;
    platform::LineReader reader_;
    std::uint64_t lineNumber_ = 0;
    std::optional<Extended> lastBeta_;
};

}  // namespace kvadrel::tab
