#include <QApplication>

#include "application.h"
#include "tfrms.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    kvadrel::app::PrepareApplication(application);
    kvadrel::TfRMS fRMS(kvadrel::app::SystemDecimalSeparator());
    kvadrel::app::ShowCentred(fRMS);
    return QApplication::exec();
}
