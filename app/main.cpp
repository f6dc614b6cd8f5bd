// SPDX-License-Identifier: MIT
#include <QApplication>
#include <thread>

#include "application.h"
#include "tfrms.h"

int main(int argc, char* argv[]) {
    kvadrel::app::HoldStartupMessages();
    QApplication application(argc, argv);
    kvadrel::app::ReleaseStartupMessages();
    // Locals go in reverse order: the window first, then this thread is joined, then the
    // application object is destroyed.
    const std::jthread bus = kvadrel::app::ConnectSessionBusMeanwhile();
    kvadrel::app::PrepareApplication(application);
    // The font choice is made once and kept, so the window's constructor reuses it.
    kvadrel::app::LoadWindowFonts();
    kvadrel::app::TfRMS fRMS(kvadrel::app::SystemDecimalSeparator());
    kvadrel::app::ShowCentred(fRMS);
    return QApplication::exec();
}
