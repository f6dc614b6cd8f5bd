// SPDX-License-Identifier: MIT
// What every front end of Kvadrel shows alike, whatever it is built on: the program's names, the
// text of the error report, and where the window first opens. No Qt and no Windows; texts are UTF-8.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "kvadrel/message_text.h"
#include "kvadrel/project.h"

namespace kvadrel::frontend {

// The caption of every error box, and the name the desktop shows for the program.
inline constexpr std::string_view ApplicationTitle = "Вычисление среднеквадратичных значений подинтегральных функций";

// The program's home page, shown in the window's caption.
inline constexpr std::string_view HomePage = project::HomePage;

// The main window's caption: "Вычисление RMS (<home page>)".
std::string WindowCaption();

// The most characters (UTF-16 code units, as both windows count them) an edit box of the window
// takes. No number needs as many: with an exponent every extended value is written in under 30.
// Wine's edit box draws nothing, not even its caret, once its text is wider than GDI's 32767
// pixels (6000 digits at 100 %); this many digits stay well within that at 200 %. And
// a pasted megabyte costs Wine's edit box minutes, quadratically.
inline constexpr int kInputLimit = 1000;

// What a window says when more was typed or pasted into an edit box than it takes: what fitted
// is in the box, the rest is not.
std::string InputLimitText();

// What the error box shows for an error that escaped one of the handlers: its message, with the
// text a conversion error quotes made visible and, if it does not fit (each front end measures
// with its own fonts), shortened in the middle; then the period rule (kvadrel/message_text.h).
std::string ErrorReportText(const std::exception& error, const Fits& quotedTextFits);
// The same for something thrown that is not a std::exception.
std::string UnknownErrorReportText();

struct Rect {
    int x;
    int y;
    int width;
    int height;
};

struct Point {
    int x;
    int y;
};

// Where a window of the given outer size first opens: centred in the available area, but never
// with its top-left corner, and so its title bar, outside it.
Point FirstWindowPosition(const Rect& available, int frameWidth, int frameHeight);

// How wide the error box is, in device pixels at the given dpi.
struct ErrorBoxSize {
    int quotedText;  // the widest a quoted text may be, quotes included, to stay on one line
    int width;       // the box's outer width
};
// available: the width of the screen's work area; caption: the caption's width in the title
// bar's font; text: the width of the box's text as the box lays it out (0 if not known yet). The
// box is wide enough for its text and for its whole caption (window managers may draw titles in a
// bolder font, hence a quarter more), but keeps a border's width clear of either screen edge,
// where a window manager may draw a frame of its own.
ErrorBoxSize ErrorBoxSizeFor(int available, int caption, int text, int dpi);

// The border the error box keeps clear of either screen edge, in device pixels.
int ErrorBoxBorder(int dpi);

// Runs one of a front end's event handlers. Nothing it throws may unwind into the platform's
// event handling, so everything is caught and given to report: the std::exception, or nullptr for
// anything else.
template <typename Handler, typename Report>
void RunHandler(Handler&& handler, const Report& report) noexcept {
    try {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception& error) {
            report(&error);
        } catch (...) {
            report(nullptr);
        }
    } catch (...) {
        // The report itself failed (out of memory); there is nothing left to tell the user with.
    }
}

}  // namespace kvadrel::frontend
