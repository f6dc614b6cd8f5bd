#include "text.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "kvadrel/frontend.h"

namespace kvadrel::tab {

void InstallTranslations() {
    if (!frontend::MessagesInRussian()) return;
    auto* own = new QTranslator(QCoreApplication::instance());
    if (own->load(QStringLiteral(":/kvadrel-tab/i18n/kvadrel-tab_ru.qm"))) QCoreApplication::installTranslator(own);
    // Qt's own texts: the usage line and the messages of the command-line parser.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    }
}

}  // namespace kvadrel::tab
