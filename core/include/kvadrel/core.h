// Kvadrel's calculation core: the two RMS integrals, the number texts and the Calculate command.
// No window and no Qt; all texts are UTF-8.
#pragma once

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvadrel {

// The 80-bit x87 double-extended format. Every value of the calculation stays in it.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Kvadrel needs long double to be the x87 80-bit format (64-bit significand)");

// A text that is not a number. what() is "'<trimmed text>' is not a valid floating point value".
// what() is a C string and so ends at a NUL the text may hold; text() has the whole trimmed text.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view trimmedText, bool outOfRange = false);
    const std::string& text() const noexcept { return *text_; }
    // Whether the text has the form of a number whose magnitude is beyond the extended range.
    bool outOfRange() const noexcept { return outOfRange_; }
    // The message for a text: what a front end shows when it quotes the text otherwise than
    // byte for byte (shortened, or with invisible characters made visible).
    static std::string MessageFor(std::string_view text);

private:
    std::shared_ptr<const std::string> text_;  // shared: copying an exception must not throw
    bool outOfRange_;
};

// The integrand's argument left the extended range. what() is "Floating point overflow".
class FloatOverflowError : public std::runtime_error {
public:
    FloatOverflowError();
};

// 6.2831852: the stretch of x that both integrals run over (a little short of 2*pi).
inline constexpr Extended Period = 6.2831852L;
inline constexpr int NodeCount = 10000;
// Period / NodeCount, rounded once. A decimal literal of it would be one unit in the last place off.
inline constexpr Extended Step = Period / NodeCount;

// R1 = sqrt(1/Period * integral of cos^2(x) sin^2(alpha sin x + beta)), midpoint rule.
// Throws FloatOverflowError when alpha sin x + beta leaves the extended range.
Extended CalcRMS1(Extended alpha, Extended beta);
// R2: the same with cos^2 of the inner argument.
Extended CalcRMS2(Extended alpha, Extended beta);

// Both at once, in one pass over the nodes; the same bits as CalcRMS1 and CalcRMS2.
struct RMSValues {
    Extended rms1;
    Extended rms2;
};
RMSValues CalcRMS(Extended alpha, Extended beta);

// The blanks that ParseNumber ignores around a number: space and every control character below it.
// Whatever else reads the user's numbers separates and trims them by the same rule.
constexpr bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads a number as the user typed it: blanks and control characters around it are ignored,
// decimalSeparator is the one fraction mark accepted, no thousands separator. Any number of digits
// gives the nearest extended value (ties to even); a magnitude below the smallest one gives zero.
// Throws ConversionError for anything else, and for a value beyond the extended range.
// Throws std::invalid_argument if decimalSeparator is not a Unicode scalar value.
Extended ParseNumber(std::string_view text, char32_t decimalSeparator);

// Five significant digits, no trailing zeros; scientific form below 0.0001 and from 100000 up.
// Rounded in two steps, as the window has always shown them: to 18 digits, then to five.
std::string FormatResult(Extended value, char32_t decimalSeparator);

// What the Calculate command keeps between runs: the last alpha and beta it converted.
struct CalculationState {
    Extended Alfa = 0;
    Extended Beta = 0;
};

struct ResultTexts {
    std::string rms1;
    std::string rms2;
};

// The Calculate command: converts alpha, then beta, then computes and formats R1 and R2.
// The first failure ends it with that step's error. Safe to call from several threads.
ResultTexts RunCalculation(std::string_view alphaText, std::string_view betaText, char32_t decimalSeparator);
// The same, recording each converted value in state as soon as it is converted, so that a failed
// beta leaves the new alpha behind.
ResultTexts RunCalculation(std::string_view alphaText, std::string_view betaText, char32_t decimalSeparator,
                           CalculationState& state);

}  // namespace kvadrel

// ---------------------------------------------------------------------------------------------
// Tables: the number texts and the ranges of values that kvadrel-tab writes and steps through.
// ---------------------------------------------------------------------------------------------

#include <cstdint>
#include <utility>

namespace kvadrel {

// The shortest text that ParseNumber(text, decimalSeparator) reads back to exactly this value:
// "3", "0.1", "1e+10", "-0", "1.189731495357231765e+4932". "nan", "inf" and "-inf" for the
// values that are no numbers (ParseNumber refuses those).
std::string FormatShortest(Extended value, char32_t decimalSeparator);

// `digits` significant digits in FormatResult's layout (no trailing zeros, scientific form below
// 0.0001 and from 10^digits up), but rounded once from the exact binary value to the nearest
// decimal of that many digits, ties to even, as glibc's printf rounds. So for 5 digits it can
// differ from FormatResult, whose two steps the window keeps. Throws std::invalid_argument unless
// 1 <= digits <= 18.
std::string FormatSignificant(Extended value, int digits, char32_t decimalSeparator);

// Why a range of values cannot be made. what() names it in English.
class RangeError : public std::runtime_error {
public:
    enum class Reason {
        ZeroStep,       // START:0:STOP would never reach STOP
        Empty,          // STEP leads away from STOP
        TooFewPoints,   // START:STOP/N with N below 2
        TooMany,        // more values than an index can count (2^63)
        TooManyDigits,  // the numbers' digits, lined up, span more than kMaxRangeDigits places
    };
    explicit RangeError(Reason reason);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The most decimal places that START, STEP and STOP may span together, from the first digit of
// the largest to the last digit of any: bounds the time and memory of the exact arithmetic.
inline constexpr std::int64_t kMaxRangeDigits = 20000;

// The values along one axis of a table. Each is worked out exactly from the texts as written and
// rounded once to the nearest extended value (ties to even), so that value i is what ParseNumber
// gives for its decimal typed alone, never carrying the rounding of a step or of earlier values.
class ValueRange {
public:
    // One value.
    static ValueRange Single(Extended value);
    // The decimals START + i*STEP for i = 0, 1, ... as long as they are not past STOP, in exact
    // decimal arithmetic: 0:0.1:0.3 has 4 values, 0:0.3:1 ends at 0.9, a negative STEP counts
    // down. Throws ConversionError, as ParseNumber does, for a text that is not a number, and
    // RangeError.
    static ValueRange Stepped(std::string_view start, std::string_view step, std::string_view stop,
                              char32_t decimalSeparator);
    // `count` values START + i*(STOP - START)/(count - 1), each fraction exact before it is
    // rounded, so both ends are START and STOP. Throws ConversionError and RangeError.
    static ValueRange Spaced(std::string_view start, std::string_view stop, std::uint64_t count,
                             char32_t decimalSeparator);

    std::uint64_t Count() const { return count_; }
    // Value number `index`, from 0 to Count() - 1. Safe to call from several threads.
    Extended At(std::uint64_t index) const;

private:
    struct Exact;  // value i = (first + i * step) / denominator, in big integers
    ValueRange(std::uint64_t count, Extended first, Extended last, std::shared_ptr<const Exact> exact)
        : count_(count), first_(first), last_(last), exact_(std::move(exact)) {}

    std::uint64_t count_;
    Extended first_;
    Extended last_;
    std::shared_ptr<const Exact> exact_;  // none for a single value
};

}  // namespace kvadrel
