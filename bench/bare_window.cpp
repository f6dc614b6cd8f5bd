// The yardstick for the program's start-up time and memory: an empty Qt window of the same size,
// built with the same compiler and flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare Qt window"));
    window.setFixedSize(342, 248);
    window.show();
    return QApplication::exec();
}
