// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "fits.h"
#include "kvadrel/message_text.h"

namespace kvadrel {
namespace {

using testing::AtMost;

TEST(WithFinalPeriod, AddsOneAfterACharacterThatSortsAboveIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"abc", "abc."},       {"done.", "done."}, {"", ""}, {"a,", "a,"},  // ',' sorts below '.'
        {"a!", "a!"},          {"a/", "a/."},                               // '/' sorts after it
        {"ошибка", "ошибка."},
    };
    for (const auto& c : cases) EXPECT_EQ(WithFinalPeriod(c.message), c.shown) << c.message;
}

TEST(Visible, ShowsWhatABoxWouldNot) {
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {"2,5", "2,5"},
        {"абв αβ ∫ 😀", "абв αβ ∫ 😀"},
        {std::string("1\0"
                     "2",
                     3),
         "1<U+0000>2"},
        {"1\t2\n3\x1f", "1<U+0009>2<U+000A>3<U+001F>"},
        {"\u202E"
         "abc\t\x01"
         "def\u200F",
         "<U+202E>abc<U+0009><U+0001>def<U+200F>"},
        {"a\x7f", "a<U+007F>"},
        {"a\u0085b\u009f", "a<U+0085>b<U+009F>"},  // C1 controls
        {"a\xff"
         "b",
         "a\uFFFDb"},                            // not UTF-8 at all
        {"\xc0\xaf", "\uFFFD\uFFFD"},            // an overlong '/'
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xe2\x88", "\uFFFD\uFFFD"},            // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(Visible(c.text), c.shown) << c.text;
}

// Characters a box draws as nothing, as an ordinary blank, or as a turn of the writing direction
// are named by their code; a quoted "'2,5'" with one of them inside would seem a number refused.
TEST(Visible, NamesFormatCharactersAndOtherSpaces) {
    const struct {
        const char* name;
        const char* text;
        const char* shown;
    } cases[] = {
        {"right-to-left override", "\u202E3,5", "<U+202E>3,5"},
        {"left-to-right mark", "2,5\u200E", "2,5<U+200E>"},
        {"right-to-left mark", "\u200F2,5", "<U+200F>2,5"},
        {"Arabic letter mark", "\u061C2", "<U+061C>2"},
        {"bidi embeddings and the pop", "\u202A\u202B1\u202C", "<U+202A><U+202B>1<U+202C>"},
        {"bidi isolates", "\u2066\u2067\u20681\u2069", "<U+2066><U+2067><U+2068>1<U+2069>"},
        {"zero-width space, non-joiner, joiner", "2\u200B\u200C\u200D5", "2<U+200B><U+200C><U+200D>5"},
        {"word joiner", "2\u20605", "2<U+2060>5"},
        {"byte-order mark", "\uFEFF2,5", "<U+FEFF>2,5"},
        {"soft hyphen", "2\u00AD5", "2<U+00AD>5"},
        {"no-break space", "2,5\u00A0", "2,5<U+00A0>"},
        {"narrow no-break space", "1\u202F000", "1<U+202F>000"},
        {"en quad to hair space", "\u2000\u200A", "<U+2000><U+200A>"},
        {"medium mathematical space", "\u205F", "<U+205F>"},
        {"ideographic space", "\u3000", "<U+3000>"},
        {"ogham space mark", "\u1680", "<U+1680>"},
        {"line and paragraph separators", "1\u2028\u20292", "1<U+2028><U+2029>2"},
        {"a tag beyond the BMP", "1\U000E0041", "1<U+E0041>"},
        {"the last tag", "\U000E007F", "<U+E007F>"},
        // their neighbours are ordinary characters, shown as they are
        {"the plain space", "1 2", "1 2"},
        {"dashes and quotes beside the spaces", "\u2010\u2027\u2030", "\u2010\u2027\u2030"},
        {"Hebrew letters", "\u05D0\u05D1", "\u05D0\u05D1"},
        {"the replacement character", "\uFFFD", "\uFFFD"},
        {"a control by its code too", "\t\u202E", "<U+0009><U+202E>"},
        {"the first character after the C1 controls", "\u00A1", "\u00A1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Visible(c.text), c.shown) << c.name;
}

TEST(ShortenedToFit, KeepsTheStartAndTheEndAroundAnEllipsis) {
    const struct {
        std::string text;
        std::size_t room;
        const char* shown;
    } cases[] = {
        {"12345", 5, "12345"},                              // fits: unchanged
        {"123456789", 5, "12…89"},                          // the ellipsis takes room too
        {"123456789", 6, "123…89"},                         // the start gets the odd character
        {"абвгдежзий", 4, "аб…й"},                          // whole characters only
        {"123456789", 1, "…"},      {"123456789", 0, "…"},  // nothing fits: the ellipsis is the least there is
    };
    for (const auto& c : cases) EXPECT_EQ(ShortenedToFit(c.text, AtMost(c.room)), c.shown) << c.text << " " << c.room;
}

TEST(ShortenedToFit, NeverMeasuresAPastedMegabyte) {
    const std::string text = "7" + std::string(1 << 20, '0') + "x";
    std::size_t longest = 0;
    const std::string shown = ShortenedToFit(text, [&longest](std::string_view t) {
        longest = std::max(longest, t.size());
        return t.size() <= 60;
    });
    EXPECT_LE(longest, 1100u);
    EXPECT_EQ(shown.size(), 60u);
    EXPECT_TRUE(shown.starts_with("70000")) << shown;
    EXPECT_TRUE(shown.ends_with("000x")) << shown;
}

}  // namespace
}  // namespace kvadrel
