// SPDX-License-Identifier: MIT
#include "application.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "accessibility.h"
#include "kvadrel/frontend.h"
#include "kvadrel/platform/language.h"
#include "pictures.h"

namespace kvadrel::app {

namespace {

std::vector<QString>& HeldMessages() {
    static std::vector<QString> held;
    return held;
}

std::string Described(const char* variable) {
    const char* value = std::getenv(variable);
    return std::string(variable) + (value ? "=\"" + std::string(value) + "\"" : " unset");
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        HeldMessages().push_back(qFormatLogMessage(type, context, message));
        return;
    }
    // Only opening the display ends the application object's construction with a fatal error.
    const std::string where =
        Described("DISPLAY") + ", " + Described("WAYLAND_DISPLAY") + ", " + Described("QT_QPA_PLATFORM");
    std::fprintf(stderr, "%s (%s)\n",
                 platform::MessagesInRussian() ? "kvadrel: нет дисплея, на котором можно открыть окно"
                                               : "kvadrel: there is no display to open the window on",
                 where.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void HoldStartupMessages() {
    qInstallMessageHandler(HoldMessage);
}

void ReleaseStartupMessages() {
    qInstallMessageHandler(nullptr);
    for (const QString& message : HeldMessages()) std::fprintf(stderr, "%s\n", qPrintable(message));
    HeldMessages().clear();
}

char32_t SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty()) return U'.';
    return static_cast<char32_t>(point.toUcs4().front());
}

void PrepareApplication(QApplication& application) {
    InstallAccessibleInterfaces();
    QApplication::setApplicationName(QStringLiteral("kvadrel"));
    // No display name: Qt would append it to every window caption.
    QGuiApplication::setDesktopFileName(QStringLiteral("kvadrel"));
    // The icon of the windows without one of their own, the error boxes. Given before the main
    // window is made, the window system would take it for that window too and then that window's
    // own: it comes once the application runs.
    QTimer::singleShot(0, &application,
                       [] { QApplication::setWindowIcon(IconOfEverySize(QStringLiteral("kvadrel"))); });

    // The whole interface is Russian, Qt's own texts (context menus, the OK button) included.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

std::jthread ConnectSessionBusMeanwhile() {
    return std::jthread([] { QDBusConnection::sessionBus(); });
}

void ShowCentred(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        // The window manager's frame is known only once it has framed the window; the style's
        // title bar and frame width stand in for it.
        const QStyle* style = window.style();
        const int titleBar = style->pixelMetric(QStyle::PM_TitleBarHeight);
        const int border = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const QRect area = screen->availableGeometry();
        const frontend::Point frame =
            frontend::FirstWindowPosition({area.x(), area.y(), area.width(), area.height()},
                                          window.width() + 2 * border, window.height() + titleBar + border);
        window.setGeometry(QRect(QPoint(frame.x + border, frame.y + titleBar), window.size()));
    }
    window.show();
}

}  // namespace kvadrel::app
