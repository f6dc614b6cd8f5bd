// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kvadrel/core.h"
#include "kvadrel/frontend.h"
#include "kvadrel/window_layout.h"

namespace kvadrel::frontend {
namespace {

// The title bar reads "Вычисление RMS (<home page>)", the home page as one types it into a browser:
// a bare host name, which the packages' links put "https://" before.
TEST(Texts, CaptionNamesTheProgramAndItsHomePage) {
    const std::string caption = WindowCaption();
    constexpr std::string_view start = "Вычисление RMS (";
    ASSERT_TRUE(caption.starts_with(start)) << caption;
    ASSERT_TRUE(caption.ends_with(")")) << caption;
    const std::string_view host = std::string_view(caption).substr(start.size(), caption.size() - start.size() - 1);
    EXPECT_EQ(host, HomePage);
    EXPECT_NE(host.find('.'), std::string_view::npos) << host;
    EXPECT_FALSE(host.starts_with('.') || host.ends_with('.')) << host;
    for (const char c : host) {
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-') << host;
    }
}

// The error boxes' caption is the program's whole name, in the words of the window's "О программе:".
TEST(Texts, ErrorBoxCaptionIsTheNameTheWindowGives) {
    constexpr const Control& what = *FindControlByName("Label4");
    constexpr const Control& ofWhat = *FindControlByName("Label5");
    EXPECT_EQ(ApplicationTitle, "Вычисление " + std::string(what.text) + " " + std::string(ofWhat.text));
}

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

// Counts characters, as a box with a fixed-width font would.
Fits AtMost(std::size_t characters) {
    return [characters](std::string_view text) {
        std::size_t count = 0;
        for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return count <= characters;
    };
}

// The message reads left to right whatever was pasted into it.
TEST(ErrorReportText, NoPastedCharacterTurnsTheMessageAround) {
    try {
        ParseNumber("\u202E3,5", U',');
        FAIL() << "accepted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(ErrorReportText(error, AtMost(100)), "'<U+202E>3,5' is not a valid floating point value.");
    }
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

TEST(ErrorReportText, QuotesTheUsersTextVisiblyAndShortened) {
    const auto conversion = [](std::string_view text, std::size_t room = 9) {
        try {
            ParseNumber(text, U',');
        } catch (const ConversionError& error) {
            return ErrorReportText(error, AtMost(room));
        }
        return std::string("accepted");
    };
    EXPECT_EQ(conversion("abc"), "'abc' is not a valid floating point value.");
    EXPECT_EQ(conversion(""), "'' is not a valid floating point value.");
    EXPECT_EQ(conversion(std::string(" 1\0"
                                     "2 ",
                                     5),
                         10),
              "'1<U+0000>2' is not a valid floating point value.");
    EXPECT_EQ(conversion(std::string(40000, '7') + "x"), "'7777…777x' is not a valid floating point value.");

    EXPECT_EQ(ErrorReportText(FloatOverflowError(), AtMost(9)), "Floating point overflow.");
    EXPECT_EQ(ErrorReportText(std::runtime_error("boom"), AtMost(9)), "boom.");
    EXPECT_EQ(UnknownErrorReportText(), "Unknown error.");
}

TEST(MessagesInRussian, FollowsTheFirstLocaleVariableThatIsSet) {
    struct Environment {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool russian;
    };
    static const Environment* current = nullptr;
    const EnvironmentReader read = [](const char* name) -> const char* {
        const std::string_view variable(name);
        return variable == "LC_ALL" ? current->lcAll : variable == "LC_MESSAGES" ? current->lcMessages : current->lang;
    };
    const Environment cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", true},    {nullptr, nullptr, "en_GB.UTF-8", false},
        {"C", nullptr, "ru_RU.UTF-8", false},      // LC_ALL wins
        {"", "ru_UA.UTF-8", "en_US.UTF-8", true},  // an empty variable counts as unset
        {nullptr, "C.UTF-8", "ru_RU.UTF-8", false}, {nullptr, nullptr, nullptr, false},
    };
    for (const Environment& c : cases) {
        current = &c;
        EXPECT_EQ(MessagesInRussian(read), c.russian)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(FirstWindowPosition, CentredButNeverWithTheTitleBarOffTheArea) {
    const struct {
        const char* name;
        Rect available;
        int width;
        int height;
        Point expected;
    } cases[] = {
        {"a large screen: centred", {0, 0, 1024, 768}, 350, 280, {337, 244}},
        {"a panel above the area", {0, 30, 1024, 738}, 350, 280, {337, 259}},
        {"a second screen to the left", {-1280, 0, 1280, 1024}, 350, 280, {-815, 372}},
        {"a screen smaller than the window", {0, 0, 320, 200}, 350, 280, {0, 0}},
        {"narrower only", {0, 0, 320, 768}, 350, 280, {0, 244}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Point p = FirstWindowPosition(c.available, c.width, c.height);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

TEST(ErrorBoxSizeFor, FitsTheScreenAtEveryDpi) {
    const struct {
        const char* name;
        int available;
        int caption;
        int text;
        int dpi;
        ErrorBoxSize expected;
    } cases[] = {
        // the caption's width and a quarter more, and room beside it
        {"a large screen, a short text", 1024, 400, 200, 96, {848, 600}},
        {"a long text wider than the caption", 1024, 400, 500, 96, {848, 660}},
        {"the widest a text may be: the box fills the screen but its borders", 1024, 400, 848, 96, {848, 1008}},
        {"a small screen", 320, 400, 100, 96, {144, 304}},
        {"a small screen at 144 dpi", 320, 600, 100, 144, {60, 296}},
        {"a small screen at 192 dpi", 320, 800, 100, 192, {80, 288}},
        {"a large screen at 144 dpi", 1920, 600, 300, 144, {1656, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorBoxSize size = ErrorBoxSizeFor(c.available, c.caption, c.text, c.dpi);
        EXPECT_EQ(size.quotedText, c.expected.quotedText);
        EXPECT_EQ(size.width, c.expected.width);
        // the box, with the border on either side, never wider than the screen
        EXPECT_LE(size.width + 2 * ErrorBoxBorder(c.dpi), c.available);
    }
}

TEST(RunHandler, ReportsWhatEscapesAndNothingElse) {
    std::vector<std::string> reported;
    const auto report = [&reported](const std::exception* error) {
        reported.emplace_back(error ? error->what() : "(unknown)");
    };
    bool ran = false;
    RunHandler([&ran] { ran = true; }, report);
    RunHandler([] { throw std::runtime_error("boom"); }, report);
    RunHandler([] { throw 42; }, report);
    // A report that fails itself goes no further.
    RunHandler([] { throw 1; }, [](const std::exception*) { throw std::bad_alloc(); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(reported, (std::vector<std::string>{"boom", "(unknown)"}));
}

}  // namespace
}  // namespace kvadrel::frontend
