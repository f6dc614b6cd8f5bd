// SPDX-License-Identifier: MIT
// Prints what the core makes of a fixed set of inputs, bit for bit: R1 and R2 of the Calculate
// table and of a few thousand pseudo-random alpha and beta, the values of pseudo-random number
// texts (some of them a digit away from a point halfway between two extended values), and the
// texts of pseudo-random values in several forms, ranges of pseudo-random number texts, and the
// integrals' exact R1 and R2 of pseudo-random pairs. Every platform's build
// must print the same bytes.
//
// All of it runs under a comma locale, and on a thread whose x87 control word is 0x027F, as a
// thread that Windows starts has it: the core must depend on neither. The inputs are made from
// bits, never by arithmetic, so they do not depend on the precision either.
#include <array>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "bits.h"
#include "calculation_table.h"
#include "exact_decimal.h"
#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/number_text.h"
#include "kvadrel/value_range.h"
#include "random_extended.h"
#include "texts.h"
#include "x87.h"
#include "xorshift.h"

namespace kvadrel::testing {
namespace {

constexpr int kRandomPairs = 3000;
constexpr int kExactPairs = 1000;
constexpr int kRandomTexts = 3000;
constexpr int kHalfwayCases = 300;
constexpr int kRandomValues = 3000;
constexpr int kRanges = 1000;

std::string Hex(std::uint64_t value, int width) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    std::string text(digits.data(), end);
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

std::string Bits(Extended value) {
    const ExtendedBits bits = BitsOf(value);
    return Hex(bits.signExponent, 4) + ":" + Hex(bits.significand, 16);
}

Extended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    Extended value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &signExponent, sizeof signExponent);
    return value;
}

// A normal value of either sign with a binary exponent in [low, high] and random significand bits.
Extended RandomNormal(Xorshift& next, int low, int high) {
    const auto exponent =
        static_cast<std::uint16_t>(16383 + low + static_cast<int>(next() % std::uint64_t(high - low + 1)));
    const auto sign = static_cast<std::uint16_t>(next() & 0x8000);
    return FromBits(static_cast<std::uint16_t>(sign | exponent), next() | (std::uint64_t{1} << 63));
}

// The digit string of one less; it never ends in zeros only here, as the value is at least 1.
std::string Decremented(std::string digits) {
    std::size_t i = digits.size();
    while (digits[--i] == '0') digits[i] = '9';
    --digits[i];
    return digits;
}

void Line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
}

// "R1 bits R2 bits | R1 text | R2 text", or the error's message.
std::string Calculated(Extended alpha, Extended beta) {
    try {
        const RMSValues r = CalcRMS(alpha, beta);
        return Bits(r.rms1) + " " + Bits(r.rms2) + " | " + FormatResult(r.rms1, U',') + " | " +
               FormatResult(r.rms2, U'.');
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::string Parsed(const std::string& text, char32_t separator) {
    try {
        return Bits(ParseNumber(text, separator));
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::string RandomDigits(Xorshift& next, std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + next() % 10);
    return digits;
}

// "[-]digits,digits[e<exponent>]" with up to `length` digits and an exponent within +-maxExponent.
std::string RandomText(Xorshift& next, std::size_t length, int maxExponent) {
    std::string text = next() % 4 == 0 ? "-" : "";
    const std::string digits = RandomDigits(next, static_cast<std::size_t>(1 + next() % length));
    const auto mark = static_cast<std::size_t>(next() % (digits.size() + 1));
    text += digits.substr(0, mark) + "," + digits.substr(mark);
    const std::uint64_t exponents = 2 * static_cast<std::uint64_t>(maxExponent) + 1;
    if (next() % 2 == 0) {
        text += 'e';
        text += std::to_string(static_cast<int>(next() % exponents) - maxExponent);
    }
    return text;
}

void Dump() {
    Line("# the Calculate table under every separator");
    for (const Separator& sep : kSeparators) {
        for (const CalculationRow& r : kCalculationTable) {
            const std::string alpha = Localised(r.alpha, sep.utf8);
            const std::string beta = Localised(r.beta, sep.utf8);
            std::string shown;
            try {
                const ResultTexts got = RunCalculation(alpha, beta, sep.code);
                shown = got.rms1 + " " + got.rms2;
            } catch (const std::exception& error) {
                shown = error.what();
            }
            Line(std::string(alpha).append(" / ").append(beta).append(" -> ").append(shown));
        }
    }

    Line("# R1 and R2 of pseudo-random alpha and beta");
    Xorshift next(0xD1B54A32D192ED03u);
    for (int i = 0; i < kRandomPairs; ++i) {
        // Mostly the magnitudes users type; some far beyond, up to where sine and cosine count as 0.
        const int high = i % 10 == 0 ? 70 : 8;
        const Extended alpha = RandomNormal(next, -20, high);
        const Extended beta = RandomNormal(next, -20, high);
        Line(Bits(alpha) + " " + Bits(beta) + " -> " + Calculated(alpha, beta));
    }
    Line(Bits(1e4932L) + " " + Bits(1e4932L) + " -> " + Calculated(1e4932L, 1e4932L));

    Line("# the integrals' R1 and R2 of pseudo-random alpha and beta, of every magnitude");
    Xorshift exactNext(0x9E3779B97F4A7C15u);
    for (int i = 0; i < kExactPairs; ++i) {
        const Extended alpha = RandomNormal(exactNext, i % 4 == 0 ? -16000 : -30, i % 4 == 0 ? 16000 : 70);
        const Extended beta = RandomNormal(exactNext, i % 5 == 0 ? -16000 : -30, i % 5 == 0 ? 16000 : 70);
        const RMSValues exact = CalcExactRMS(alpha, beta);
        Line(Bits(alpha) + " " + Bits(beta) + " -> " + Bits(exact.rms1) + " " + Bits(exact.rms2));
    }

    Line("# pseudo-random number texts");
    for (int i = 0; i < kRandomTexts; ++i) {
        std::string text = next() % 4 == 0 ? "-" : "";
        const std::string digits = RandomDigits(next, static_cast<std::size_t>(1 + next() % 30));
        const auto mark = static_cast<std::size_t>(next() % (digits.size() + 1));
        text += digits.substr(0, mark) + "," + digits.substr(mark);
        if (next() % 2 == 0) text += "e" + std::to_string(static_cast<int>(next() % 9900) - 4960);
        Line(text + " -> " + Parsed(text, U','));
    }

    Line("# texts a digit away from halfway between neighbouring values, and on it");
    for (int i = 0; i < kHalfwayCases; ++i) {
        const std::uint64_t m = next() | (std::uint64_t{1} << 63);
        const int e = static_cast<int>(next() % 2200) - 1100;
        const std::string halfway = ExactHalfway(m, e);
        const std::size_t at = halfway.find('e');
        const std::string digits = halfway.substr(0, at);
        const int exponent = std::stoi(halfway.substr(at + 1)) - 1;
        const std::string above = digits + "1e" + std::to_string(exponent);
        const std::string below = Decremented(digits) + "9e" + std::to_string(exponent);
        Line(std::to_string(m) + "*2^" + std::to_string(e) + " -> " + Parsed(below, U',') + " " +
             Parsed(halfway, U',') + " " + Parsed(above, U','));
    }

    Line("# texts of pseudo-random values: five digits, the shortest exact text, 1 to 18 digits");
    for (int i = 0; i < kRandomValues; ++i) {
        const Extended value = i % 2 ? RandomFinite(next) : RandomNormal(next, -60, 20);
        Line(Bits(value) + " -> " + FormatResult(value, U',') + " " + FormatResult(value, U'.') + " " +
             FormatShortest(value, U',') + " " + FormatSignificant(value, 1 + i % 18, U'.'));
    }

    Line("# ranges of pseudo-random number texts: the count and the first, middle and last values");
    for (int i = 0; i < kRanges; ++i) {
        const std::string start = RandomText(next, 12, 3);
        const std::string stop = RandomText(next, 12, 3);
        const std::string step = i % 2 ? std::string() : RandomText(next, 6, 2);
        std::string shown;
        try {
            const ValueRange range = i % 2 ? ValueRange::Spaced(start, stop, 2 + next() % 1000, U',')
                                           : ValueRange::Stepped(start, step, stop, U',');
            const std::uint64_t last = range.Count() - 1;
            shown = std::to_string(range.Count()) + " " + Bits(range.At(0)) + " " + Bits(range.At(last / 2)) + " " +
                    Bits(range.At(last)) + " " + Bits(range.At(last / 3));
        } catch (const RangeError& error) {
            shown = error.what();
        }
        std::string line = start;
        line.append(" ").append(step).append(" ").append(stop).append(" -> ").append(shown);
        Line(line);
    }
}

}  // namespace
}  // namespace kvadrel::testing

int main() {
    // The C library's own number routines follow the process locale; the core's must not.
#if defined(_WIN32)
    const char* const commaLocale = "Russian_Russia.1251";
#else
    const char* const commaLocale = "ru_RU.UTF-8";
#endif
    if (!std::setlocale(LC_ALL, commaLocale)) {
        std::fprintf(stderr, "kvadrel_bits: no %s locale, which the comparison runs under\n", commaLocale);
        return 1;
    }
    std::thread worker([] {
        kvadrel::x87::SetControlWord(0x027F);
        kvadrel::testing::Dump();
    });
    worker.join();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
