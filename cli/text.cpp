#include "text.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include "kvadrel/frontend.h"

namespace kvadrel::tab {

QString QtFileName(const std::string& path) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    QString name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) != bytes) {
        const QString quoted = QLatin1Char('\'') + QString::fromStdString(frontend::Visible(path)) + QLatin1Char('\'');
        throw FileError{Text::tr("cannot write %1: %2").arg(quoted, Text::tr("the name is not UTF-8"))};
    }
    return name;
}

void InstallTranslations() {
    if (!frontend::MessagesInRussian()) return;
    auto* own = new QTranslator(QCoreApplication::instance());
    if (own->load(QStringLiteral(":/kvadrel-tab/i18n/kvadrel-tab_ru.qm"))) QCoreApplication::installTranslator(own);
    // Qt's own texts: the errors of QSaveFile.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    }
}

}  // namespace kvadrel::tab
