#include "error_report.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace kvadrel::app {

namespace {

ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}

void ShowErrorBox(const ErrorBox& box) {
    // Parented to the active window so that it opens over it; modal for the whole application.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const std::unique_ptr<QMessageBox> dialog = MakeErrorBox(box, QApplication::activeWindow());
    dialog->exec();
    if (focus) {
        focus->window()->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

QString ErrorText(QString message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) message += QLatin1Char('.');
    return message;
}

std::unique_ptr<QMessageBox> MakeErrorBox(const ErrorBox& box, QWidget* parent) {
    auto dialog = std::make_unique<QMessageBox>(box.icon, box.caption, box.text, QMessageBox::Ok, parent);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setTextFormat(Qt::PlainText);  // a message quotes what the user typed
    // Wide enough for the whole caption, which is longer than most messages; window managers
    // draw titles in a bolder font than the box's, hence the allowance.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        int width = dialog->fontMetrics().horizontalAdvance(box.caption) * 5 / 4 + 100;
        if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
            width = std::min(width, screen->availableGeometry().width() - 40);
        }
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return dialog;
}

void SetErrorPresenter(ErrorPresenter presenter) {
    Presenter() = std::move(presenter);
}

void ReportError(const QString& message) {
    const ErrorBox box{ApplicationTitle, ErrorText(message), QMessageBox::Critical};
    if (Presenter()) {
        Presenter()(box);
    } else {
        ShowErrorBox(box);
    }
}

}  // namespace kvadrel::app
