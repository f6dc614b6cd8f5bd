// SPDX-License-Identifier: MIT
#include <QApplication>

#include "application.h"
#include "tfrms.h"

int main(int argc, char* argv[]) {
    kvadrel::app::HoldStartupMessages();
    QApplication application(argc, argv);
    // Must precede the window: a qFatal while building it would otherwise be reported as a missing
    // display.
    kvadrel::app::ReleaseStartupMessages();
    kvadrel::app::PrepareApplication(application);
    // Declared after the application object, so destroyed before it, as widgets must be.
    kvadrel::app::TfRMS fRMS(kvadrel::app::SystemDecimalSeparator());
    kvadrel::app::ShowCentred(fRMS);
    return QApplication::exec();
}
