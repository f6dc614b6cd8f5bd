// SPDX-License-Identifier: MIT
// The application's error report: every error that escapes one of our event handlers ends up here
// and is shown in a modal box; the program then goes on.
#pragma once

#include <QMessageBox>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "kvadrel/frontend.h"

namespace kvadrel::app {

// The caption of every error box, and the name the desktop shows for the program.
inline const QString ApplicationTitle = QString::fromUtf8(frontend::ApplicationTitle);

// What an error box shows.
struct ErrorBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// The box itself: application-modal, critical icon, one OK button. Not yet shown.
std::unique_ptr<QMessageBox> MakeErrorBox(const ErrorBox& box, QWidget* parent);

// Tests see the box here instead of a modal dialog blocking them; an empty presenter restores
// the real box.
using ErrorPresenter = std::function<void(const ErrorBox&)>;
void SetErrorPresenter(ErrorPresenter presenter);

// Shows the error. A text it quotes is shortened to what fits on the screen.
void ReportError(const std::exception& error);
void ReportUnknownError();

// The same box for something the user should know that is no error: the warning icon.
void ReportNotice(const QString& text);

// Runs one of our event handlers. Nothing it throws may unwind into Qt's event handling, so
// everything is caught here and reported.
template <typename Handler>
void RunHandler(Handler&& handler) noexcept {
    frontend::RunHandler(std::forward<Handler>(handler), [](const std::exception* error) {
        if (error) {
            ReportError(*error);
        } else {
            ReportUnknownError();
        }
    });
}

}  // namespace kvadrel::app
