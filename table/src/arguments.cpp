// SPDX-License-Identifier: MIT
#include "kvadrel/table/arguments.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "kvadrel/table/text.h"
#include "kvadrel/value_range.h"

namespace kvadrel::tab {

namespace {

// Shared by ReadRange, when the text does not split into parts, and by RangeProblem, so both
// refusals read the same.
Message NotARange() {
    return Text::tr("not a range: X, START:STEP:STOP, START:STOP or START:STOP/N");
}

// Turns a RangeError's reason into the user's message. The switch has no default: NotARange breaks
// out to the final return, which also gives any value without a case a message.
Message RangeProblem(RangeError::Reason reason) {
    switch (reason) {
        case RangeError::Reason::ZeroStep:
            return Text::tr("the step is zero");
        case RangeError::Reason::Empty:
            return Text::tr("the range is empty: the step leads away from STOP");
        case RangeError::Reason::TooFewPoints:
            return Text::tr("START:STOP/N needs N of at least 2 (one value is written X)");
        case RangeError::Reason::TooMany:
            return Text::tr("the range has too many values");
        case RangeError::Reason::TooManyDigits:
            return Fill(Text::tr("the numbers of the range span more than %1 decimal places"), {kMaxRangeDigits});
        case RangeError::Reason::NotARange:
            break;
    }
    return NotARange();
}

using Count = std::uint64_t;  // a plain name: lupdate loses the context of a tr() after "std::x f("

// ReadRange passes this to MakeRange for the N of START:STOP/N. It sets no minimum itself; too
// small an N is reported through RangeError as TooFewPoints.
Count ReadCount(std::string_view text) {
    const std::optional<Count> count = ParseWholeNumber<Count>(text);
    if (!count)
        throw UsageError{Fill(Text::tr("%1 is not a whole number of values"), {QuotedUserText(TrimBlanks(text))})};
    return *count;
}

}  // namespace

Extended ReadNumber(std::string_view text) {
    try {
        return ParseNumber(text, U'.');
    } catch (const ConversionError& error) {
        // Tested before the comma is tried, so that a number that is merely too large is not
        // reported as malformed.
        if (error.outOfRange()) {
            throw UsageError{
                Fill(Text::tr("%1 is beyond the largest number (about ±1.19e4932)"), {QuotedUserText(text)})};
        }
        // The second parse only picks the message: its value is dropped, and "0,5" is still
        // refused.
        try {
            ParseNumber(text, U',');
        } catch (const ConversionError&) {
            throw UsageError{Fill(Text::tr("%1 is not a number"), {QuotedUserText(text)})};
        }
        // Builds the suggested spelling, so "0,5" is shown with "0.5" after it.
        std::string withPoint(TrimBlanks(text));
        for (char& c : withPoint) {
            if (c == ',') c = '.';
        }
        throw UsageError{Fill(Text::tr("%1 has a decimal comma; numbers take a full stop here: %2"),
                              {QuotedUserText(text), VisibleUserText(withPoint)})};
    }
}

ValueRange ReadRange(std::string_view text) {
    const std::optional<RangeText> parts = SplitRangeText(text);
    if (!parts) throw UsageError{NotARange()};
    try {
        // A UsageError from ReadNumber or ReadCount is no RangeError, so the handler below leaves
        // its more exact message alone.
        return MakeRange(*parts, ReadNumber, ReadCount, U'.');
    } catch (const RangeError& error) {
        throw UsageError{RangeProblem(error.reason())};
    }
}

}  // namespace kvadrel::tab
