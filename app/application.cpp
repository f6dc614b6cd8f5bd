#include "application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTranslator>
#include <QWidget>

namespace kvadrel::app {

char32_t SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty()) return U'.';
    return static_cast<char32_t>(point.toUcs4().front());
}

void PrepareApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("kvadrel"));
    // No display name: Qt would append it to every window caption.
    QGuiApplication::setDesktopFileName(QStringLiteral("kvadrel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kvadrel/kvadrel.png")));

    // The whole interface is Russian, Qt's own texts (context menus, the OK button) included.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

void ShowCentred(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen) {
        window.setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen->availableGeometry()));
    }
    window.show();
}

}  // namespace kvadrel::app
