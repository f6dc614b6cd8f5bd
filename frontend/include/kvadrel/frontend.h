// What every front end of Kvadrel shows alike, whatever it is built on: the program's names, the
// text of the error report, and where the window first opens. No Qt and no Windows; texts are UTF-8.
#pragma once

#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "kvadrel/project.h"

namespace kvadrel::frontend {

// The caption of every error box, and the name the desktop shows for the program.
inline constexpr std::string_view ApplicationTitle = "Вычисление среднеквадратичных значений подинтегральных функций";

// The program's home page, shown in the window's caption.
inline constexpr std::string_view HomePage = project::HomePage;

// The main window's caption: "Вычисление RMS (<home page>)".
std::string WindowCaption();

// The error report's rule: a message gets a final period unless it is empty or already ends in a
// character that sorts at or below '.'.
std::string WithFinalPeriod(std::string message);

// The text with every character that a box would not show made visible: control characters as
// their pictures (U+2400 for NUL, and so on; U+2421 for DEL), C1 controls and bytes that are not
// UTF-8 as U+FFFD.
std::string Visible(std::string_view text);

// Whether a text fits where a front end shows it; each front end measures with its own fonts.
using Fits = std::function<bool(std::string_view)>;

// The text itself if it fits; otherwise as much of its start and its end, around "…", as fits.
std::string ShortenedToFit(std::string_view text, const Fits& fits);

// What the error box shows for an error that escaped one of the handlers: its message, with the
// text a conversion error quotes made visible and, if it does not fit, shortened in the middle;
// then the period rule.
std::string ErrorReportText(const std::exception& error, const Fits& quotedTextFits);
// The same for something thrown that is not a std::exception.
std::string UnknownErrorReportText();

// Whose words the messages on a terminal are in: Russian where the messages' locale (LC_ALL, then
// LC_MESSAGES, then LANG, the first that is set) is a Russian one, English otherwise.
using EnvironmentReader = std::function<const char*(const char*)>;
bool MessagesInRussian(const EnvironmentReader& environment = [](const char* name) { return std::getenv(name); });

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

}  // namespace kvadrel::frontend
