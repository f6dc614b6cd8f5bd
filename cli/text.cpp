#include "text.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <string_view>

namespace kvadrel::tab {

namespace {

// The locale that messages follow, in the order POSIX gives the variables.
std::string_view MessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

}  // namespace

void InstallTranslations() {
    if (!MessagesLocale().starts_with("ru")) return;
    auto* own = new QTranslator(QCoreApplication::instance());
    if (own->load(QStringLiteral(":/kvadrel-tab/i18n/kvadrel-tab_ru.qm"))) QCoreApplication::installTranslator(own);
    // Qt's own texts: the usage line and the messages of the command-line parser.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    }
}

}  // namespace kvadrel::tab
