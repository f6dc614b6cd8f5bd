// SPDX-License-Identifier: MIT
// The main window: alpha and beta in, R1 and R2 out.
#pragma once

#include <QWidget>

#include "accessibility.h"
#include "kvadrel/calculation.h"

class QLabel;
class QEvent;
class QLineEdit;
class QPushButton;

namespace kvadrel::app {

// Finds and loads the window's fonts (the stand-in's file, the system's font list), as the window
// would when it is made; called before, it does that while other work is under way.
void LoadWindowFonts();

class TfRMS : public QWidget {
    Q_OBJECT

public:
    // decimalSeparator: the user's, for reading alpha and beta and writing the results.
    explicit TfRMS(char32_t decimalSeparator, QWidget* parent = nullptr);
    ~TfRMS() override;

public slots:
    // The Calculate command; what goes wrong is shown by the error report.
    void eCalcClick() noexcept;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The buttons leave the arrow keys alone: only Tab moves the focus, as in Windows' window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every control of the window's description, with its place, text and place in the Tab chain.
    void CreateControls();
    // Throws what conversion or calculation throws; only eCalcClick calls it.
    void Calculate();
    void ApplyFonts();
    // The formula pictures drawn for the screen's pixel ratio.
    void ShowPictures();
    // Tells that an edit box took less than was typed or pasted into it.
    void InputLimitReached();

    // The controls the window works with; the window owns them all, as their parent.
    QPushButton* eCalc_ = nullptr;
    QPushButton* bbClose_ = nullptr;
    QLineEdit* eAlfa_ = nullptr;
    QLineEdit* eBeta_ = nullptr;
    QLineEdit* eRMS1_ = nullptr;
    QLineEdit* eRMS2_ = nullptr;
    QLabel* Image3_ = nullptr;
    QLabel* Image4_ = nullptr;
    Announcer* announcer_ = nullptr;

    bool screenWatched_ = false;
    bool iconGiven_ = false;   // to the window system, after the first frame
    qreal picturesRatio_ = 0;  // of the pictures shown
    char32_t decimalSeparator_;
    CalculationState state_;  // Alfa and Beta
    bool inputLimitShown_ = false;
};

}  // namespace kvadrel::app
