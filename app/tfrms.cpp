// SPDX-License-Identifier: MIT
#include "tfrms.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <string_view>

#include "error_report.h"
#include "kvadrel/frontend.h"
#include "kvadrel/window_layout.h"
#include "pictures.h"
#include "ui_fRMS.h"

namespace kvadrel {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Qt's font lookup knows families, not their letters; the stand-in comes with the program.
bool HasFamily(std::string_view face, std::string_view /*letters*/) {
    return face == frontend::kStandInFontFace || QFontDatabase::hasFamily(FromUtf8(face));
}

// The family Qt knows a face by: the stand-in's as the program loaded it.
QString Family(std::string_view face) {
    if (face != frontend::kStandInFontFace) return FromUtf8(face);
    static const QString standIn = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/kvadrel/fonts/LiberationSans-Regular.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0, FromUtf8(frontend::kStandInFontFace));
    }();
    return standIn;
}

}  // namespace

TfRMS::TfRMS(char32_t decimalSeparator, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfRMS>()), decimalSeparator_(decimalSeparator) {
    ui_->setupUi(this);
    setWindowTitle(QString::fromStdString(frontend::WindowCaption()));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(frontend::kClientWidth, frontend::kClientHeight);
    setWindowIcon(app::IconOfEverySize(QStringLiteral("window_icon")));

    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    ApplyFonts();

    ShowPictures();
    for (QLabel* image : {ui_->Image3, ui_->Image4}) image->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ui_->bbClose->setIcon(
        app::DrawnForEveryScale(QStringLiteral("close"), QStringLiteral("png"), QStringLiteral("close_disabled")));
    ui_->bbClose->setIconSize(QSize(frontend::kCloseGlyphSide, frontend::kCloseGlyphSide));

    // The limit of the Windows window. Qt keeps what fits of a paste, as Windows does, and says
    // no more than this signal; the box comes once the edit is over.
    for (QLineEdit* edit : {ui_->eAlfa, ui_->eBeta, ui_->eRMS1, ui_->eRMS2}) {
        edit->setMaxLength(frontend::kInputLimit);
        connect(edit, &QLineEdit::inputRejected, this, &TfRMS::InputLimitReached, Qt::QueuedConnection);
    }

    // Outside a dialog Qt's buttons ignore Enter unless told otherwise.
    ui_->eCalc->setAutoDefault(true);
    ui_->bbClose->setAutoDefault(true);

    connect(ui_->eCalc, &QPushButton::clicked, this, &TfRMS::eCalcClick);
    connect(ui_->bbClose, &QPushButton::clicked, this, [this] { app::RunHandler([this] { close(); }); });
    // Enter in any edit box is Calculate.
    for (QLineEdit* edit : {ui_->eAlfa, ui_->eBeta, ui_->eRMS1, ui_->eRMS2}) {
        connect(edit, &QLineEdit::returnPressed, ui_->eCalc, &QPushButton::click);
    }

    for (const frontend::Control& control : frontend::kWindowControls) {
        findChild<QWidget*>(FromUtf8(control.name))->setAccessibleName(FromUtf8(control.accessibleName));
    }
    ui_->Label1->setBuddy(ui_->eAlfa);
    ui_->Label2->setBuddy(ui_->eBeta);

    // Qt moves the default frame onto a button that takes the focus, but gives it back to the
    // default button only inside a dialog: done here as Windows' dialog manager does it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* /*old*/, QWidget* now) {
        if (now && now->window() == this) ui_->eCalc->setDefault(now != ui_->bbClose);
    });

    ui_->eCalc->setFocus(Qt::OtherFocusReason);
}

void TfRMS::InputLimitReached() {
    if (inputLimitShown_) return;  // one box, however many keys were pressed meanwhile
    inputLimitShown_ = true;
    app::RunHandler([] { app::ReportNotice(QString::fromStdString(frontend::InputLimitText())); });
    inputLimitShown_ = false;
}

TfRMS::~TfRMS() = default;

void TfRMS::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Moved to a screen of another pixel ratio, the window shows the pictures drawn for that one.
    if (QWindow* window = windowHandle(); window && !screenWatched_) {
        connect(window, &QWindow::screenChanged, this, [this] { ShowPictures(); });
        screenWatched_ = true;
    }
    ShowPictures();
}

void TfRMS::ShowPictures() {
    const qreal ratio = devicePixelRatioF();
    // Shown at construction and again on every show: decoded anew only for another ratio.
    if (ratio == picturesRatio_) return;
    picturesRatio_ = ratio;
    const auto show = [ratio](QLabel* label, const QString& name) {
        label->setPixmap(app::DrawnForEveryScale(name, QStringLiteral("jpg")).pixmap(label->size(), ratio));
    };
    show(ui_->Image3, QStringLiteral("formula_rms1"));
    show(ui_->Image4, QStringLiteral("formula_rms2"));
}

void TfRMS::ApplyFonts() {
    const std::string_view textFace = frontend::TextFontFace(HasFamily, frontend::TextFaceLetters());
    const frontend::GreekLabels greek = frontend::ChooseGreekLabels(textFace, HasFamily);
    for (QLabel* label : {ui_->Label1, ui_->Label2}) {
        label->setText(FromUtf8(frontend::GreekLabelText(
            *frontend::FindControlByName(label->objectName().toStdString()), greek.symbolFont)));
    }
    // Once a style sheet is set, fonts come from it alone. Group-box captions sit in the frame's
    // top edge, so that the contents, placed from the box's top-left corner, clear them.
    setStyleSheet(QStringLiteral("* { font-family: \"%1\"; font-size: %2px; }"
                                 "#Label1, #Label2 { font-family: \"%3\"; }"
                                 "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                 " left: 6px; padding: 0 2px; }")
                      .arg(Family(textFace))
                      .arg(frontend::kFontPixels)
                      .arg(Family(greek.face)));
    for (QLabel* label : {ui_->Label3, ui_->Label4, ui_->Label5}) {
        label->ensurePolished();
        label->adjustSize();
    }
}

void TfRMS::eCalcClick() noexcept {
    app::RunHandler([this] { Calculate(); });
}

void TfRMS::Calculate() {
    const ResultTexts results =
        RunCalculation(ui_->eAlfa->text().toStdString(), ui_->eBeta->text().toStdString(), decimalSeparator_, state_);
    ui_->eRMS1->setText(QString::fromStdString(results.rms1));
    ui_->eRMS2->setText(QString::fromStdString(results.rms2));
}

}  // namespace kvadrel
