// SPDX-License-Identifier: MIT
// The yardsticks for the program's start-up time and memory: an empty Qt window of the same size,
// and with "text" as argument the same with one line of text, which is what starts the font
// machinery (fontconfig reading its configuration and the font list). Built with the same
// compiler and flags.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
    QWidget window;
    window.setWindowTitle(text ? QStringLiteral("bare Qt window with text") : QStringLiteral("bare Qt window"));
    window.setFixedSize(342, 248);
    if (text) (new QLabel(QStringLiteral("Расчет"), &window))->move(8, 8);
    window.show();
    return QApplication::exec();
}
