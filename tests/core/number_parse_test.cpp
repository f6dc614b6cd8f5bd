#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bits.h"
#include "kvadrel/core.h"

namespace kvadrel {
namespace {

using testing::BitsOf;

// A comma in the texts stands for the separator under test.
std::string WithSeparator(std::string_view text, const std::string& separator) {
    std::string out;
    for (const char c : text) {
        if (c == ',')
            out += separator;
        else
            out += c;
    }
    return out;
}

struct Separator {
    char32_t code;
    const char* utf8;
    const char* other;  // another locale's separator, which is then just a wrong character
};

const Separator kSeparators[] = {{U',', ",", "."}, {U'.', ".", ","}, {U'\u066B', "\u066B", ","}};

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
        {"0e99999999999999999999999999", 0},
        {"18446744073709551615", 18446744073709551615.0L},
        {"1,18973149535723176502e4932", LDBL_MAX},
    };
    for (const Separator& sep : kSeparators) {
        for (const Accepted& c : cases) {
            const std::string text = WithSeparator(c.text, sep.utf8);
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
            const std::string text = WithSeparator(raw, sep.utf8);
            SCOPED_TRACE(text);
            std::string trimmed = text;
            while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= 32) trimmed.pop_back();
            while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 32) trimmed.erase(0, 1);
            try {
                ParseNumber(" " + text + "\t", sep.code);
                ADD_FAILURE() << "accepted";
            } catch (const ConversionError& e) {
                EXPECT_EQ(e.what(), "'" + trimmed + "' is not a valid floating point value");
            }
        }
    }
}

TEST(ParseNumber, AnotherLocalesSeparatorIsAnInvalidCharacter) {
    for (const Separator& sep : kSeparators) {
        const std::string text = std::string("2") + sep.other + "5";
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
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "no ru_RU.UTF-8 locale on this machine";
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
