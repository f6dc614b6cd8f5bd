// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bits.h"
#include "exact_decimal.h"
#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "texts.h"

namespace kvadrel {
namespace {

using testing::BitsOf;

using testing::kSeparators;
using testing::Localised;
using testing::Separator;

struct Accepted {
    const char* text;
    Extended value;
};

TEST(ParseNumber, AcceptsEveryFormTheGrammarAllows) {
    const Accepted cases[] = {
        {"3", 3},
        {" 3 ", 3},
        {"\t\r\n 3\x01\x1f", 3},  // every code up to 32 is trimmed
        {"2,5", 2.5L},
        {"-1,5e2", -150},
        {"1E", 1},  // an empty exponent is 0
        {"1e+", 1},
        {"+,5", 0.5L},
        {",", 0},
        {"5,", 5},
        {"-0", -0.0L},
        {"0000000000000000000000000000000000000000001", 1},
        {"0,000000000000000000000000000000000000000001e42", 1},
        {"1E4932", 1e4932L},
        {"-1E4932", -1e4932L},
        {"1e-5000", 0},  // below the smallest magnitude: zero
        {"1e-99999999999999999999999999", 0},
        {"1e-4294967296", 0},  // 2^32: an exponent wider than 32 bits is no smaller one
        {"-1e-99999999999999999999", -0.0L},
        {"0e99999999999999999999999999", 0},
        {"18446744073709551615", 18446744073709551615.0L},
        {"1,18973149535723176502e4932", LDBL_MAX},
    };
    for (const Separator& sep : kSeparators) {
        for (const Accepted& c : cases) {
            const std::string text = Localised(c.text, sep.utf8);
            SCOPED_TRACE(text);
            EXPECT_EQ(BitsOf(ParseNumber(text, sep.code)), BitsOf(c.value));
        }
    }
}

// Up to 19 significant digits and a power of ten within 27 either way, the value is the nearest
// extended number; the reference is the compiler's own reading of the literal.
TEST(ParseNumber, GivesTheNearestExtendedValue) {
    const Accepted cases[] = {
        {"0,1", 0.1L},
        {"6,2831852", 6.2831852L},
        {"0,00062831852", 0.00062831852L},
        {"1,5707963", 1.5707963L},
        {"2,5", 2.5L},
        {"0,7", 0.7L},
        {"9999999999999999999", 9999999999999999999.0L},
        {"1234567890123456789e-27", 1234567890123456789e-27L},
        {"1234567890123456789e27", 1234567890123456789e27L},
        {"0,12345499999999999985", 0.12345499999999999985L},
        {"3,141592653589793238462643383279", 3.141592653589793238462643383279L},
        {"1e-4940", 1e-4940L},  // subnormal
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BitsOf(ParseNumber(c.text, U',')), BitsOf(c.value));
    }
}

// Neighbouring extended values a = m * 2^e and b = (m + 1) * 2^e; halfway between them lies
// (2m + 1) * 2^(e - 1). A text just below it reads as a, just above it as b, and exactly on it as
// whichever of the two has an even significand. Their texts run to thousands of digits.
struct Neighbours {
    const char* name;
    std::uint64_t m;
    int e;
};

std::string Decremented(std::string digits) {
    std::size_t i = digits.size();
    while (digits[--i] == '0') digits[i] = '9';
    --digits[i];
    return digits;
}

TEST(ParseNumber, TextsAroundHalfwayRoundToTheNearestTiesToEven) {
    const Neighbours cases[] = {
        {"1 + 2^-63 and 1 + 2^-62: the tie goes up", (std::uint64_t{1} << 63) + 1, -63},
        {"1 and 1 + 2^-63: the tie goes down", std::uint64_t{1} << 63, -63},
        {"46-digit integers", 0xB3C33C94EDB51111u, 86},
        {"the smallest normal value and the next", std::uint64_t{1} << 63, -16445},
        {"the largest subnormal and the smallest normal value", (std::uint64_t{1} << 63) - 1, -16445},
        {"zero and the smallest subnormal", 0, -16445},
        {"the largest value and the first that overflows", ~std::uint64_t{0}, 16320},
    };
    for (const Neighbours& c : cases) {
        SCOPED_TRACE(c.name);
        const Extended a = std::ldexp(static_cast<Extended>(c.m), c.e);
        const bool bOverflows = c.e == 16320;
        const Extended b = bOverflows ? 0 : std::ldexp(static_cast<Extended>(c.m) + 1, c.e);
        const std::string halfway = testing::ExactHalfway(c.m, c.e - 1);
        const std::size_t e = halfway.find('e');
        const std::string digits = halfway.substr(0, e);
        const int exponent = std::stoi(halfway.substr(e + 1));
        const std::string low = Decremented(digits) + "999e" + std::to_string(exponent - 3);
        const std::string high = digits + "001e" + std::to_string(exponent - 3);
        const bool tieGoesDown = c.m % 2 == 0;
        const struct {
            const std::string& text;
            bool toA;
        } texts[] = {{low, true}, {halfway, tieGoesDown}, {high, false}};
        for (const auto& t : texts) {
            SCOPED_TRACE(t.text.size() > 60 ? t.text.substr(0, 30) + "..." + t.text.substr(t.text.size() - 30)
                                            : t.text);
            if (!t.toA && bOverflows) {
                EXPECT_THROW(ParseNumber(t.text, U','), ConversionError);
                continue;
            }
            const Extended got = ParseNumber(t.text, U',');
            EXPECT_EQ(BitsOf(got), BitsOf(t.toA ? a : b));
#if defined(__GLIBC__)  // the C library's own reading of the whole text, where it has strtold_l
            static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
            EXPECT_EQ(BitsOf(got), BitsOf(strtold_l(t.text.c_str(), nullptr, cLocale)));
#endif
            EXPECT_EQ(BitsOf(ParseNumber("-" + t.text, U',')), BitsOf(-got));
        }
    }
    // The example as a user would type it, with a decimal mark: exactly halfway, so the even one.
    EXPECT_EQ(BitsOf(ParseNumber("1,0000000000000000001626303258728256651011179201304912567138671875", U',')),
              BitsOf(1 + 0x1p-62L));
}

TEST(ParseNumber, RejectsWithTheTrimmedTextQuoted) {
    const char* const cases[] = {
        "",          " \t ",
        "1 000",     "abc",
        "-",         "+",
        "E5",        "e",
        "1,,5",      "1,5,",
        "--1",       "+-1",
        "1e5e5",     "1e--5",
        "1e5,",      "1x",
        "0x10",      "inf",
        "nan",       "1E4933",
        "-1E4933",   "1e99999999999999999999",
        "1,2e+4933", "7 x",
        "1\0012",    "\xff",
        "1d",
    };
    for (const Separator& sep : kSeparators) {
        for (const char* raw : cases) {
            const std::string text = Localised(raw, sep.utf8);
            SCOPED_TRACE(text);
            const std::string trimmed(testing::Trimmed(text));
            try {
                ParseNumber(" " + text + "\t", sep.code);
                ADD_FAILURE() << "accepted";
            } catch (const ConversionError& e) {
                EXPECT_EQ(e.what(), "'" + trimmed + "' is not a valid floating point value");
            }
        }
    }
}

TEST(ParseNumber, TellsAValueBeyondTheRangeFromAText) {
    const struct {
        const char* text;
        bool outOfRange;
    } cases[] = {
        {"1e5000", true},
        {"-1E4933", true},
        {"1.19e4932", true},  // above the largest, below 10^4933
        {"1e99999999999999999999", true},
        {"1e4294967296", true},
        {"1e4932", false},
        {"1e-99999", false},
        {"abc", false},
        {"1e5000x", false},
        {"inf", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseNumber(c.text, U'.');
            EXPECT_FALSE(c.outOfRange) << "accepted";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.outOfRange(), c.outOfRange);
            EXPECT_EQ(e.what(), "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
}

// kvadrel-tab splits its input at IsBlank: the bytes it skips must be those ParseNumber trims.
TEST(ParseNumber, TrimsExactlyTheBlanks) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if ((c >= '0' && c <= '9') || c == ',') continue;
        SCOPED_TRACE(byte);
        const std::string text = std::string(1, c) + "1" + std::string(1, c);
        bool accepted = true;
        try {
            ParseNumber(text, U',');
        } catch (const ConversionError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, IsBlank(c));
    }
}

TEST(ParseNumber, AnotherLocalesSeparatorIsAnInvalidCharacter) {
    for (const Separator& sep : kSeparators) {
        std::string text = "2";
        text += sep.other;
        text += '5';
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseNumber(text, sep.code), ConversionError);
    }
    EXPECT_THROW(ParseNumber("2\u066C"
                             "5",
                             U'\u066B'),
                 ConversionError);                                   // a neighbouring code point
    EXPECT_THROW(ParseNumber("2\xd9", U'\u066B'), ConversionError);  // half of the separator
}

TEST(ParseNumber, RejectsASeparatorThatIsNoCodePoint) {
    EXPECT_THROW(ParseNumber("1", char32_t{0xD800}), std::invalid_argument);
    EXPECT_THROW(ParseNumber("1", char32_t{0x110000}), std::invalid_argument);
}

TEST(ParseNumber, LongTextsAreReadInOnePass) {
    // A megabyte of digits, and one with an exponent of a million digits: both finish at once
    // and give the value their leading digits say.
    const std::string ones = "1," + std::string(1 << 20, '1');
    EXPECT_LE(std::fabs(ParseNumber(ones, U',') - 10.0L / 9.0L), 1e-18L);
    const std::string tiny = "5e-" + std::string(1 << 20, '9');
    EXPECT_EQ(ParseNumber(tiny, U','), 0);
    const std::string huge = "5e" + std::string(1 << 20, '9');
    EXPECT_THROW(ParseNumber(huge, U','), ConversionError);
    const std::string zeros = "0," + std::string(1 << 20, '0') + "1e1048577";
    EXPECT_EQ(ParseNumber(zeros, U','), 1);
}

// Qt's application object switches the process to the user's locale; after that the C library's
// own number routines expect a comma in Russian. The core must not notice.
TEST(ParseNumber, IgnoresTheProcessLocale) {
#if defined(_WIN32)
    const char* const russian = "Russian_Russia.1251";  // Windows knows no POSIX locale names
#else
    const char* const russian = "ru_RU.UTF-8";
#endif
    if (!std::setlocale(LC_ALL, russian)) GTEST_SKIP() << "no " << russian << " locale on this machine";
    ASSERT_EQ(std::strtold("2,5", nullptr), 2.5L) << "the locale did not switch the C library";
    EXPECT_EQ(ParseNumber("2.5", U'.'), 2.5L);
    EXPECT_EQ(ParseNumber("2,5", U','), 2.5L);
    EXPECT_THROW(ParseNumber("2,5", U'.'), ConversionError);
    EXPECT_EQ(BitsOf(ParseNumber("0.1", U'.')), BitsOf(0.1L));
    EXPECT_EQ(FormatResult(0.52254855L, U'.'), "0.52255");
    EXPECT_EQ(FormatResult(1.89468529e-8L, U'.'), "1.8947E-8");
    const ResultTexts r = RunCalculation("2.5", "0.7", U'.');
    EXPECT_EQ(r.rms1, "0.50554");
    EXPECT_EQ(r.rms2, "0.4944");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace kvadrel
