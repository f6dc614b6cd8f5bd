// SPDX-License-Identifier: MIT
// What screen readers learn of the window beyond what Qt's own widgets tell them: the main window
// as a frame, the error box as modal, and each new result, spoken without moving the focus.
#pragma once

#include <QString>
#include <QWidget>

namespace kvadrel::app {

// Before the first window is made.
void InstallAccessibleInterfaces();

// An object of the window that nobody sees and Tab never reaches: each Announce shows it anew,
// and screen readers speak what a newly shown notification says.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* window);
    void Announce(const QString& text);
};

}  // namespace kvadrel::app
