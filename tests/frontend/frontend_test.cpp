// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fits.h"
#include "kvadrel/calculation.h"
#include "kvadrel/frontend.h"
#include "kvadrel/number_text.h"
#include "kvadrel/window_layout.h"

namespace kvadrel::frontend {
namespace {

using testing::AtMost;

// The title bar reads "Вычисление RMS (<home page>)", the home page as one types it into a browser:
// a bare host name, which the packages' links put "https://" before.
TEST(Texts, CaptionNamesTheProgramAndItsHomePage) {
    const std::string caption = WindowCaption();
    constexpr std::string_view start = "Вычисление RMS (";
    // Fatal, like the next check, because the cut below relies on both. The prefix ends in "(" and
    // so cannot also supply the closing ")", which means the caption is at least one byte longer
    // than the prefix and the subtraction cannot wrap.
    ASSERT_TRUE(caption.starts_with(start)) << caption;
    ASSERT_TRUE(caption.ends_with(")")) << caption;
    // Sizes are bytes throughout, so the Cyrillic letters, two bytes each in UTF-8, do not upset
    // the cut; the 1 is the closing parenthesis.
    const std::string_view host = std::string_view(caption).substr(start.size(), caption.size() - start.size() - 1);
    EXPECT_EQ(host, HomePage);
    EXPECT_NE(host.find('.'), std::string_view::npos) << host;
    EXPECT_FALSE(host.starts_with('.') || host.ends_with('.')) << host;
    // Lower-case letters, digits, dots and hyphens only, so a scheme, a path, a port or a capital
    // letter in the home page fails here.
    for (const char c : host) {
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-') << host;
    }
}

// The error boxes' caption is the program's whole name, in the words of the window's "О программе:".
TEST(Texts, ErrorBoxCaptionIsTheNameTheWindowGives) {
    // Evaluated at compile time: if the layout lost this control, following the null pointer would
    // stop the build instead of crashing the test.
    constexpr const Control& what = *FindControlByName("Label4");
    constexpr const Control& ofWhat = *FindControlByName("Label5");
    EXPECT_EQ(ApplicationTitle, "Вычисление " + std::string(what.text) + " " + std::string(ofWhat.text));
}

// The message reads left to right whatever was pasted into it.
TEST(ErrorReportText, NoPastedCharacterTurnsTheMessageAround) {
    try {
        ParseNumber("\u202E3,5", U',');
        FAIL() << "accepted";
    } catch (const ConversionError& error) {
        // The override character, which would reverse the text after it, appears as its code in
        // angle brackets. Room for 100 keeps shortening out of this test.
        EXPECT_EQ(ErrorReportText(error, AtMost(100)), "'<U+202E>3,5' is not a valid floating point value.");
    }
}

TEST(ErrorReportText, QuotesTheUsersTextVisiblyAndShortened) {
    // Gives the report for a refused text. `room` is how much of the quoted text fits, and
    // "accepted" matches none of the expected messages, so a text that parses by mistake fails its
    // comparison.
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
    // The length 5 is given because the text holds a null character, and the literal is in two
    // pieces because "\02" would be read as a single escape. The outer blanks are dropped; what is
    // left takes 1 + 8 + 1 = 10 places, hence the room of 10.
    EXPECT_EQ(conversion(std::string(" 1\0"
                                     "2 ",
                                     5),
                         10),
              "'1<U+0000>2' is not a valid floating point value.");
    // Nine places: the first four characters, the ellipsis and the last four, so the offending "x"
    // at the end stays visible.
    EXPECT_EQ(conversion(std::string(40000, '7') + "x"), "'7777…777x' is not a valid floating point value.");

    EXPECT_EQ(ErrorReportText(FloatOverflowError(), AtMost(9)), "Floating point overflow.");
    EXPECT_EQ(ErrorReportText(std::runtime_error("boom"), AtMost(9)), "boom.");
    EXPECT_EQ(UnknownErrorReportText(), "Unknown error.");
}

// Each axis is centred by itself and then held at the area's own origin, which need not be 0. With
// a panel, y is 30 + (738 - 280) / 2 = 259; on a screen 320 wide, x would be -15 and becomes 0.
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

// At 96 dpi a caption of 400 asks for 400 * 5 / 4 + 100 = 600 and a text of 500 for 500 + 160 =
// 660; the wider wins, up to the screen less 8 pixels on either side. The quoted text may take
// what remains, 1024 - 16 - 160 = 848. At 144 dpi a screen of 320 would leave 56, and the result
// is 60.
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
        // A null pointer stands for something thrown that is no std::exception. The message is
        // copied into the vector, since the exception does not outlive its handling.
        reported.emplace_back(error ? error->what() : "(unknown)");
    };
    bool ran = false;
    RunHandler([&ran] { ran = true; }, report);
    RunHandler([] { throw std::runtime_error("boom"); }, report);
    RunHandler([] { throw 42; }, report);
    // A report that fails itself goes no further.
    RunHandler([] { throw 1; }, [](const std::exception*) { throw std::bad_alloc(); });
    EXPECT_TRUE(ran);
    // The exact list also shows that the handler which returned normally caused no report, and
    // that order is kept.
    EXPECT_EQ(reported, (std::vector<std::string>{"boom", "(unknown)"}));
}

}  // namespace
}  // namespace kvadrel::frontend
