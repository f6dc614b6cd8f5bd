// SPDX-License-Identifier: MIT
// The texts people read: every message, the help and the plot's labels are translated in one
// context, and the two kinds of error that end a run before or while it works carry them.
#pragma once

#include <concepts>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

// Qt's lupdate reads this as its Q_DECLARE_TR_FUNCTIONS, and tr() as Qt's (see cli/CMakeLists.txt).
#define KVADREL_TRANSLATIONS(context)                                                                   \
public:                                                                                                 \
    static std::string tr(const char* source, const char* disambiguation = nullptr, long long n = -1) { \
        return ::kvadrel::tab::Translate(source, disambiguation, n);                                    \
    }
// A text translated where it is shown, as Qt's QT_TRANSLATE_NOOP.
#define KVADREL_TRANSLATE_NOOP(context, source) source

namespace kvadrel::tab {

// A text people read. A plain name: lupdate loses the context of a tr() in "std::x f() {".
using Message = std::string;

// The Russian text when the messages are in Russian (see platform::MessagesInRussian), else the source
// itself; %n is the number n, in the plural form the language takes for it (a count of rows
// may pass 2^31).
std::string Translate(const char* source, const char* disambiguation = nullptr, long long n = -1);

class Text {
    KVADREL_TRANSLATIONS(KvadrelTab)
};

// One argument of Fill: a text as it is, a whole number in decimal.
class FillArgument {
public:
    FillArgument(std::string_view text) : text_(text) {}    // NOLINT(google-explicit-constructor)
    FillArgument(const std::string& text) : text_(text) {}  // NOLINT(google-explicit-constructor)
    FillArgument(const char* text) : text_(text) {}         // NOLINT(google-explicit-constructor)
    template <std::integral Number>
    FillArgument(Number number) : text_(std::to_string(number)) {}  // NOLINT(google-explicit-constructor)
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// `pattern` with %1 to %9 replaced by the arguments, in one pass: what an argument brings in is
// never read as a place holder.
std::string Fill(std::string_view pattern, std::initializer_list<FillArgument> arguments);

// What the user typed or a file holds, as a message shows it: every control character as its
// picture, bytes that are not UTF-8 as U+FFFD, and more than a terminal line's worth cut in the
// middle, as the window's error boxes show quoted text.
std::string VisibleUserText(std::string_view bytes);
// The same between the quote marks of the messages' language.
std::string QuotedUserText(std::string_view bytes);

// The failures that end a run, each with its message in the messages' language and its exit
// status. They are caught in one place, kvadrel-tab's Main, with every other exception.

// A bad option, range or table: nothing is computed.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be read or written.
// The system's reason for a refusal, for a message about a file. Want of memory is no file's fault
// and ends the run as any other does: it throws std::bad_alloc.
std::string SystemReason(int error);

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kvadrel::tab
