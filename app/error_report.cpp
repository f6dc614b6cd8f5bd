#include "error_report.h"

#include <QApplication>
#include <QPointer>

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
