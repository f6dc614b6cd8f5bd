// SPDX-License-Identifier: MIT
// The main window: alpha and beta in, R1 and R2 out.
#pragma once

#include <QWidget>

#include "kvadrel/calculation.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvadrel::app {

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

    bool screenWatched_ = false;
    qreal picturesRatio_ = 0;  // of the pictures shown
    char32_t decimalSeparator_;
    CalculationState state_;  // Alfa and Beta
    bool inputLimitShown_ = false;
};

}  // namespace kvadrel::app
