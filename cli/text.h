// The texts people read: every message, the help and the plot's labels are translated in one
// context, and the two kinds of error that end a run before or while it works carry them.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <string>
#include <string_view>

namespace kvadrel::tab {

class Text {
    Q_DECLARE_TR_FUNCTIONS(KvadrelTab)
};

// What the user typed or a file holds, as a message shows it: every control character as its
// picture, bytes that are not UTF-8 as U+FFFD, and more than a terminal line's worth cut in the
// middle, as the window's error boxes show quoted text.
QString VisibleUserText(std::string_view bytes);
// The same between the quote marks of the messages' language.
QString QuotedUserText(std::string_view bytes);

// A bad option, range or table: nothing is computed.
struct UsageError {
    QString message;
};

// A file that cannot be read or written.
struct FileError {
    QString message;
};

// Russian under a Russian locale (LC_ALL, then LC_MESSAGES, then LANG), English otherwise.
// Needs the application object.
void InstallTranslations();

}  // namespace kvadrel::tab
