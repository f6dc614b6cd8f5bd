// SPDX-License-Identifier: MIT
#include "kvadrel/table/rows.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <system_error>

#include "kvadrel/number_text.h"
#include "kvadrel/platform/standard_streams.h"
#include "kvadrel/table/arguments.h"
#include "kvadrel/table/output.h"
#include "kvadrel/table/text.h"
#include "kvadrel/value_range.h"

namespace kvadrel::tab {

// Supplies the rows to compute, either from the grid of α and β ranges or from the lines of an
// input. In both cases Next appends up to count rows and returns false once the source is
// exhausted, possibly along with the last rows. An input line that cannot be understood still
// becomes a row, with the reason in unreadable, while a failure of the input itself is thrown as
// FileError. Fraction serves the progress display and is empty when the total is unknown, as for a
// grid whose row count overflows.
GridSource::GridSource(std::vector<ValueRange> alphas, std::vector<ValueRange> betas)
    : alphas_(std::move(alphas)), betas_(std::move(betas)), rows_(RowCount(alphas_, betas_).value_or(0)) {}

// Every α is paired with every β: α ranges of 3 and 2 values with one β range of 4 give 5 * 4 = 20
// rows. Nothing is returned if a sum or the product does not fit in 64 bits.
std::optional<std::uint64_t> GridSource::RowCount(const std::vector<ValueRange>& alphas,
                                                  const std::vector<ValueRange>& betas) {
    auto sum = [](const std::vector<ValueRange>& ranges) -> std::optional<std::uint64_t> {
        std::uint64_t total = 0;
        for (const ValueRange& range : ranges) {
            if (__builtin_add_overflow(total, range.Count(), &total)) return std::nullopt;
        }
        return total;
    };
    const std::optional<std::uint64_t> a = sum(alphas);
    const std::optional<std::uint64_t> b = sum(betas);
    std::uint64_t rows = 0;
    if (!a || !b || __builtin_mul_overflow(*a, *b, &rows)) return std::nullopt;
    return rows;
}

// Steps to the next value, moving on to the next range when one is used up, and returns false past
// the last. With ranges of 2 and 1 values the cursor goes (0,0), (0,1), (1,0), and then (2,0) with
// false. The cursor must be on a valid range when called.
bool GridSource::Advance(Cursor& cursor, const std::vector<ValueRange>& ranges) {
    if (++cursor.index < ranges[cursor.range].Count()) return true;
    cursor.index = 0;
    return ++cursor.range < ranges.size();
}

// α runs fastest: for α 1, 2 and β 5, 6 the rows are (1,5), (2,5), (1,6), (2,6), the first and
// third starting blocks. The cursors keep their place between calls, so a block may span several
// batches.
bool GridSource::Next(std::vector<Row>& rows, std::size_t count, bool /*mayWait*/) {
    for (; count > 0 && beta_.range < betas_.size(); --count) {
        Row row;
        row.alpha = alphas_[alpha_.range].At(alpha_.index);
        row.beta = betas_[beta_.range].At(beta_.index);
        row.startsBlock = alpha_.range == 0 && alpha_.index == 0;
        rows.push_back(std::move(row));
        if (!Advance(alpha_, alphas_)) {
            alpha_ = {};
            Advance(beta_, betas_);
        }
    }
    return beta_.range < betas_.size();
}

std::optional<double> GridSource::Fraction(std::uint64_t rowsDone) const {
    if (rows_ == 0) return std::nullopt;
    return static_cast<double>(rowsDone) / static_cast<double>(rows_);
}

namespace {

// lupdate takes a qualified return type for the class of a member.
using platform::OpenedInput;

OpenedInput Open(const std::string& path, const std::string& quotedName) {
    if (path == "-" && platform::StandardStreamClosed(0)) throw FileError{StreamClosed(0)};
    try {
        return platform::OpenInput(path);
    } catch (const std::system_error& error) {
        throw FileError{Fill(Text::tr("cannot read %1: %2"), {quotedName, SystemReason(error.code().value())})};
    } catch (const platform::ClosedStream& closed) {
        throw FileError{StreamClosed(closed.Descriptor())};
    }
}

}  // namespace

InputSource::InputSource(const std::string& path)
    : name_(path == "-" ? Text::tr("standard input") : VisibleUserText(path)),
      quotedName_(path == "-" ? name_ : QuotedUserText(path)),
      input_(Open(path, quotedName_)),
      reader_(input_.handle) {}

InputSource::~InputSource() {
    platform::CloseInput(input_);
}

Row InputSource::ReadLine(const std::string& line) const {
    const std::string where = Fill("%1:%2: ", {name_, lineNumber_});
    Row row;
    // Tested before the fields are split, since what is left of a cut line could pass for two
    // valid numbers.
    if (reader_.LineWasCut()) {
        row.unreadable =
            where + Fill(Text::tr("the line is longer than %1 bytes"), {platform::LineReader::kMaxLineBytes});
        return row;
    }
    std::vector<std::string_view> fields;
    for (std::string_view rest = TrimBlanks(line); !rest.empty(); rest = TrimBlanks(rest)) {
        std::size_t length = 0;
        while (length < rest.size() && !IsBlank(rest[length])) ++length;
        fields.push_back(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    if (fields.size() != 2) {
        const int found = static_cast<int>(std::min<std::size_t>(fields.size(), INT_MAX));
        // The English "field" is told from "fields" here; the translation has its plural forms.
        const std::string message =
            found == 1 ? Text::tr("expected two numbers, α and β, but found one field: %1")
                       : Text::tr("expected two numbers, α and β, but found %n fields: %1", nullptr, found);
        row.unreadable = where + Fill(message, {QuotedUserText(line)});
        return row;
    }
    try {
        row.alpha = ReadNumber(fields[0]);
        row.beta = ReadNumber(fields[1]);
    } catch (const UsageError& error) {
        // If only β is bad, α is already set, but a row with this text is not calculated, so the
        // half-read values go unused.
        row.unreadable = where + std::string(error.what());
    }
    return row;
}

bool InputSource::Next(std::vector<Row>& rows, std::size_t count, bool mayWait) {
    std::string line;
    while (count > 0) {
        platform::LineReader::Got got;
        try {
            // Waiting is allowed only until the first row is found.
            got = reader_.Next(line, mayWait && rows.empty());
        } catch (const std::system_error& error) {
            throw FileError{Fill(Text::tr("cannot read %1: %2"), {quotedName_, SystemReason(error.code().value())})};
        }
        if (got == platform::LineReader::Got::End) return false;
        // Returns true, perhaps with no rows: there may be more later, and the caller can write
        // finished batches meanwhile.
        if (got == platform::LineReader::Got::WouldWait) return true;
        // A byte-order mark, as Notepad writes it, only at the very start.
        if (++lineNumber_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        const std::string_view text = TrimBlanks(line);
        // A cut line is reported even if it starts with '#' or looks blank.
        if (!reader_.LineWasCut() && (text.empty() || text.front() == '#')) continue;
        Row row = ReadLine(line);
        if (row.unreadable.empty()) {
            // Compared with the last readable row, also across calls, so neither a bad line nor a
            // batch boundary splits a block. β values 1, 1, 2, 1 start blocks at the first, third
            // and fourth rows.
            row.startsBlock = !lastBeta_ || !(*lastBeta_ == row.beta);
            lastBeta_ = row.beta;
        }
        rows.push_back(std::move(row));
        --count;
    }
    return true;
}

std::optional<double> InputSource::Fraction(std::uint64_t /*rowsDone*/) const {
    if (!input_.size) return std::nullopt;
    // The order of the arguments matters: for a size of 0 with nothing read the quotient is NaN,
    // every comparison with it is false, and min then returns its first argument, 1.
    return std::min(1.0, static_cast<double>(reader_.BytesRead()) / static_cast<double>(*input_.size));
}

}  // namespace kvadrel::tab
