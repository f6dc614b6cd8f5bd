// SPDX-License-Identifier: MIT
#include "tfrms.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "error_report.h"
#include "kvadrel/calculation.h"
#include "kvadrel/frontend.h"
#include "kvadrel/platform/fonts.h"
#include "kvadrel/platform/language.h"
#include "kvadrel/window_layout.h"
#include "pictures.h"

namespace kvadrel::app {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Qt's font lookup knows families, not their letters; the stand-in is the program's own to load.
bool HasFamily(std::string_view face, std::string_view /*letters*/) {
    return face == frontend::kStandInFontFace || QFontDatabase::hasFamily(FromUtf8(face));
}

// The window still opens without the stand-in's file, in whatever font Qt finds instead; the
// user learns why its texts may not fit.
void ReportMissingFont(const std::string& file) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    const bool russian = platform::MessagesInRussian();
    const std::string reason = std::filesystem::is_directory(status) ? std::strerror(EISDIR)
                               : std::filesystem::exists(status) ? (russian ? "это не шрифт" : "not a font")
                                                                 : std::strerror(error ? error.value() : ENOENT);
    std::fprintf(stderr,
                 russian ? "kvadrel: не удаётся загрузить шрифт %s (%s); надписи окна будут другим шрифтом и могут "
                           "не поместиться. Liberation Sans входит в пакет fonts-liberation2.\n"
                         : "kvadrel: cannot load the font %s (%s); the window's texts are drawn in another font and "
                           "may not fit. Liberation Sans comes with the package fonts-liberation2.\n",
                 file.c_str(), reason.c_str());
    std::fflush(stderr);
}

// The family Qt knows a face by: the stand-in's as the program loaded it from the system's file,
// whether or not fontconfig lists that file.
QString Family(std::string_view face) {
    if (face != frontend::kStandInFontFace) return FromUtf8(face);
    static const QString standIn = [] {
        const std::string file = platform::LiberationSansFile("Regular");
        // Only a regular file: Qt would wait for ever on a named pipe.
        std::error_code error;
        const int id = std::filesystem::is_regular_file(file, error)
                           ? QFontDatabase::addApplicationFont(QString::fromStdString(file))
                           : -1;
        if (id < 0) ReportMissingFont(file);
        return QFontDatabase::applicationFontFamilies(id).value(0, FromUtf8(frontend::kStandInFontFace));
    }();
    return standIn;
}

QWidget* MakeControl(const frontend::Control& control, QWidget* parent) {
    const QString text = FromUtf8(control.text);
    switch (control.kind) {
        case frontend::ControlKind::Button:
            return new QPushButton(text, parent);
        case frontend::ControlKind::GroupBox:
            return new QGroupBox(text, parent);
        case frontend::ControlKind::Edit: {
            auto* edit = new QLineEdit(text, parent);
            // Out of the Tab chain, a box can still be clicked into: the result boxes.
            if (control.tabOrder == 0) edit->setFocusPolicy(Qt::ClickFocus);
            return edit;
        }
        case frontend::ControlKind::GreekLabel:
        case frontend::ControlKind::SizedToText:
        case frontend::ControlKind::Picture:
            return new QLabel(text, parent);
    }
    qFatal("unknown kind of control");
}

// Fusion draws the default button and the focused one with the same frame: the focus gets Windows'
// dotted rectangle inside the frame as well, whether the keyboard or the program put it there.
class FocusVisibleStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButtonLabel || !(option->state & State_HasFocus)) return;
        painter->save();
        QPen pen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

struct WindowFonts {
    std::string_view textFace;
    frontend::GreekLabels greek;
};

// Each look-up has fontconfig substitute the family, a millisecond apiece at start-up: chosen once.
const WindowFonts& ChosenFonts() {
    static const WindowFonts fonts = [] {
        const std::string_view textFace = frontend::TextFontFace(HasFamily, frontend::TextFaceLetters());
        return WindowFonts{textFace, frontend::ChooseGreekLabels(textFace, HasFamily)};
    }();
    return fonts;
}

// The control of that name, of the kind the description gives it.
template <typename Widget>
Widget* Named(const QWidget& window, std::string_view name) {
    auto* widget = window.findChild<Widget*>(FromUtf8(name));
    if (!widget) qFatal("the window has no control %s", name.data());
    return widget;
}

}  // namespace

void LoadWindowFonts() {
    const WindowFonts& fonts = ChosenFonts();
    Family(fonts.textFace);
    Family(fonts.greek.face);
}

TfRMS::TfRMS(char32_t decimalSeparator, QWidget* parent) : QWidget(parent), decimalSeparator_(decimalSeparator) {
    // The controls measure their texts as they are made, and a line edit lays its text out in the
    // application's font before it takes its own. Both are the window's font meanwhile: Qt's default
    // font, which nothing here shows, is then never loaded, a fifth of the work before the first frame.
    QFont font(Family(ChosenFonts().textFace));
    font.setPixelSize(frontend::kFontPixels);
    setFont(font);
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(font);
    CreateControls();
    QApplication::setFont(applicationFont);
    setWindowTitle(QString::fromStdString(frontend::WindowCaption()));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(frontend::kClientWidth, frontend::kClientHeight);
    // The icon is the window system's to draw, not the first frame's: it is given once that frame is
    // shown (paintEvent). Meanwhile the window is marked as having its own, so that the application's
    // icon is not given to it first.
    setAttribute(Qt::WA_SetWindowIcon);

    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    ApplyFonts();

    ShowPictures();
    for (QLabel* image : {Image3_, Image4_}) image->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    bbClose_->setIcon(
        DrawnForEveryScale(QStringLiteral("close"), QStringLiteral("png"), QStringLiteral("close_disabled")));
    bbClose_->setIconSize(QSize(frontend::kCloseGlyphSide, frontend::kCloseGlyphSide));

    // The limit of the Windows window. Qt keeps what fits of a paste, as Windows does, and says
    // no more than this signal; the box comes once the edit is over.
    for (QLineEdit* edit : {eAlfa_, eBeta_, eRMS1_, eRMS2_}) {
        edit->setMaxLength(frontend::kInputLimit);
        connect(edit, &QLineEdit::inputRejected, this, &TfRMS::InputLimitReached, Qt::QueuedConnection);
    }

    // Outside a dialog Qt's buttons ignore Enter unless told otherwise.
    eCalc_->setAutoDefault(true);
    bbClose_->setAutoDefault(true);

    connect(eCalc_, &QPushButton::clicked, this, &TfRMS::eCalcClick);
    connect(bbClose_, &QPushButton::clicked, this, [this] { RunHandler([this] { close(); }); });
    // Enter in any edit box is Calculate.
    for (QLineEdit* edit : {eAlfa_, eBeta_, eRMS1_, eRMS2_}) {
        connect(edit, &QLineEdit::returnPressed, eCalc_, &QPushButton::click);
    }

    Named<QLabel>(*this, "Label1")->setBuddy(eAlfa_);
    Named<QLabel>(*this, "Label2")->setBuddy(eBeta_);

    // Qt moves the default frame onto a button that takes the focus, but gives it back to the
    // default button only inside a dialog: done here as Windows' dialog manager does it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* /*old*/, QWidget* now) {
        if (now && now->window() == this) eCalc_->setDefault(now != bbClose_);
    });

    // One for both buttons, and for the application's life: each makes a style of its own kind.
    static auto* const focusVisible = [] {
        auto* style = new FocusVisibleStyle;
        style->setParent(qApp);
        return style;
    }();
    for (QPushButton* button : {eCalc_, bbClose_}) {
        button->setStyle(focusVisible);
        button->installEventFilter(this);
    }

    announcer_ = new Announcer(this);
    for (const frontend::ResultShortcut& key : frontend::kResultShortcuts) {
        QLineEdit* box = Named<QLineEdit>(*this, key.box);
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + (key.digit - '0'))), this);
        connect(shortcut, &QShortcut::activated, box, [box] {
            box->setFocus(Qt::ShortcutFocusReason);
            box->selectAll();
        });
    }

    eCalc_->setFocus(Qt::OtherFocusReason);
}

bool TfRMS::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfRMS::CreateControls() {
    setObjectName(QStringLiteral("fRMS"));
    std::vector<QWidget*> chain;
    for (const frontend::Control& control : frontend::kWindowControls) {
        QWidget* widget = MakeControl(control, control.parent.empty() ? this : Named<QWidget>(*this, control.parent));
        widget->setObjectName(FromUtf8(control.name));
        widget->setGeometry(control.rect.x, control.rect.y, control.rect.width, control.rect.height);
        widget->setAccessibleName(FromUtf8(control.accessibleName));
        if (control.tabOrder > 0) {
            if (chain.size() < std::size_t(control.tabOrder)) chain.resize(std::size_t(control.tabOrder));
            chain[std::size_t(control.tabOrder - 1)] = widget;
        }
    }
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);

    eCalc_ = Named<QPushButton>(*this, "eCalc");
    bbClose_ = Named<QPushButton>(*this, "bbClose");
    eAlfa_ = Named<QLineEdit>(*this, "eAlfa");
    eBeta_ = Named<QLineEdit>(*this, "eBeta");
    eRMS1_ = Named<QLineEdit>(*this, "eRMS1");
    eRMS2_ = Named<QLineEdit>(*this, "eRMS2");
    Image3_ = Named<QLabel>(*this, "Image3");
    Image4_ = Named<QLabel>(*this, "Image4");
    eCalc_->setDefault(true);
}

void TfRMS::InputLimitReached() {
    if (inputLimitShown_) return;  // one box, however many keys were pressed meanwhile
    inputLimitShown_ = true;
    RunHandler([] { ReportNotice(QString::fromStdString(frontend::InputLimitText())); });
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

void TfRMS::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (iconGiven_) return;
    iconGiven_ = true;
    // The window is painted before its children, and the frame is flushed after them: the icon's
    // five sizes are decoded once the whole frame is on the screen.
    QTimer::singleShot(0, this, [this] { setWindowIcon(IconOfEverySize(QStringLiteral("window_icon"))); });
}

void TfRMS::ShowPictures() {
    const qreal ratio = devicePixelRatioF();
    // Shown at construction and again on every show: decoded anew only for another ratio.
    if (ratio == picturesRatio_) return;
    picturesRatio_ = ratio;
    const auto show = [ratio](QLabel* label, const QString& name) {
        label->setPixmap(DrawnForEveryScale(name, QStringLiteral("jpg")).pixmap(label->size(), ratio));
    };
    show(Image3_, QStringLiteral("formula_rms1"));
    show(Image4_, QStringLiteral("formula_rms2"));
}

void TfRMS::ApplyFonts() {
    const std::string_view textFace = ChosenFonts().textFace;
    const frontend::GreekLabels& greek = ChosenFonts().greek;
    QStringList greekLabels;
    for (const frontend::Control& control : frontend::kWindowControls) {
        if (control.kind != frontend::ControlKind::GreekLabel) continue;
        Named<QLabel>(*this, control.name)->setText(FromUtf8(frontend::GreekLabelText(control, greek.symbolFont)));
        greekLabels << QLatin1Char('#') + FromUtf8(control.name);
    }
    // Once a style sheet is set, fonts come from it alone. Group-box captions sit in the frame's
    // top edge, so that the contents, placed from the box's top-left corner, clear them.
    setStyleSheet(QStringLiteral("* { font-family: \"%1\"; font-size: %2px; }"
                                 "%3 { font-family: \"%4\"; }"
                                 "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                 " left: 6px; padding: 0 2px; }")
                      .arg(Family(textFace))
                      .arg(frontend::kFontPixels)
                      .arg(greekLabels.join(QStringLiteral(", ")), Family(greek.face)));
    for (const frontend::Control& control : frontend::kWindowControls) {
        if (control.kind != frontend::ControlKind::SizedToText) continue;
        auto* label = Named<QLabel>(*this, control.name);
        label->ensurePolished();
        label->adjustSize();
    }
}

void TfRMS::eCalcClick() noexcept {
    RunHandler([this] { Calculate(); });
}

void TfRMS::Calculate() {
    const ResultTexts results =
        RunCalculation(eAlfa_->text().toStdString(), eBeta_->text().toStdString(), decimalSeparator_, state_);
    eRMS1_->setText(QString::fromStdString(results.rms1));
    eRMS2_->setText(QString::fromStdString(results.rms2));
    announcer_->Announce(QString::fromStdString(frontend::ResultAnnouncement(results.rms1, results.rms2)));
}

}  // namespace kvadrel::app
