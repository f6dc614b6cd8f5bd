// SPDX-License-Identifier: MIT
// The main window and the error report, driven through the keyboard as a user would.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "application.h"
#include "calculation_table.h"
#include "error_report.h"
#include "kvadrel/calculation.h"
#include "kvadrel/frontend.h"
#include "kvadrel/picture_scales.h"
#include "kvadrel/window_layout.h"
#include "pictures.h"
#include "texts.h"
#include "tfrms.h"

using kvadrel::app::TfRMS;
namespace app = kvadrel::app;
namespace frontend = kvadrel::frontend;

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The files of the pictures a window shows at a pixel ratio: the formulas and the close glyph.
QStringList PicturesFor(qreal ratio) {
    const frontend::PictureScale& scale =
        frontend::kPictureScales[frontend::PictureScaleFor(qRound(ratio * frontend::kPictureDesignDpi))];
    QStringList files;
    for (const char* name : {"close%1.png", "formula_rms1%1.jpg", "formula_rms2%1.jpg"}) {
        files.push_back(QStringLiteral(":/kvadrel/") + QString::fromLatin1(name).arg(FromUtf8(scale.fileSuffix)));
    }
    return files;
}

// Of the files decoded, those of pictures (not of icons), in order of name.
QStringList PicturesAmong(const QStringList& decoded) {
    QStringList pictures = decoded.filter(QRegularExpression(QStringLiteral("/(formula|close)")));
    pictures.sort();
    return pictures;
}

}  // namespace

// What had been decoded when a window's first frame was drawn. At the window's own paint event its
// children, drawn after it in the same frame, are not painted yet: looked at once the frame is done.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget& window) : window_(window) { window.installEventFilter(this); }
    bool drawn = false;
    QStringList decoded;
    QIcon givenIcon;  // what the window system had been given as the window's icon by then

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !drawn) {
            window_.removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                decoded = kvadrel::app::DecodedPictureFiles();
                givenIcon = window_.windowHandle()->icon();
                drawn = true;
            });
        }
        return false;
    }

private:
    QWidget& window_;
};

class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfRMS> window_;
    std::vector<app::ErrorBox> reported_;
    QTimer boxWatch_;
    std::function<void(QMessageBox&)> lookAtBox_;

    template <typename T = QWidget>
    T* Find(const char* name) {
        T* widget = window_->findChild<T*>(QLatin1String(name));
        if (!widget) qFatal("no widget %s", name);
        return widget;
    }
    QString Text(const char* name) { return Find<QLineEdit>(name)->text(); }
    // The window takes its own icon once its first frame is shown; until then it has the
    // application's, if any.
    void WaitForTheWindowsOwnIcon() {
        QTRY_VERIFY(!window_->windowIcon().isNull() &&
                    window_->windowIcon().cacheKey() != QApplication::windowIcon().cacheKey());
    }
    QString FocusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }
    void Open(char32_t separator = U',') {
        window_ = std::make_unique<TfRMS>(separator);
        app::ShowCentred(*window_);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // Looks at the next real error box as soon as it opens, then closes it with OK. A box that
    // comes from a queued call may open after the first look.
    void WhenErrorBoxOpens(std::function<void(QMessageBox&)> look) {
        lookAtBox_ = std::move(look);
        boxWatch_.start(1);
    }
    void Paste(QLineEdit* edit, const QString& text) {
        QApplication::clipboard()->setText(text);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    void SetInputs(const QString& alpha, const QString& beta) {
        Find<QLineEdit>("eAlfa")->setText(alpha);
        Find<QLineEdit>("eBeta")->setText(beta);
    }

private slots:
    void initTestCase() {
        connect(&boxWatch_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            boxWatch_.stop();
            lookAtBox_(*box);
            box->button(QMessageBox::Ok)->click();
        });
    }
    void init() {
        reported_.clear();
        app::SetErrorPresenter([this](const app::ErrorBox& box) { reported_.push_back(box); });
        Open();
    }
    void cleanup() {
        boxWatch_.stop();
        window_.reset();
        app::SetErrorPresenter(nullptr);
    }

    // What the user sees of every control, where the window's description puts it: in the window
    // at its place, in its group box's frame, of its kind and with its name to a screen reader.
    void layout_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < std::size(frontend::kWindowControls); ++i) {
            QTest::newRow(std::string(frontend::kWindowControls[i].name).c_str()) << int(i);
        }
    }
    void layout() {
        QFETCH(int, index);
        const frontend::Control& control = frontend::kWindowControls[index];
        QWidget* widget = Find(QTest::currentDataTag());
        QVERIFY(widget->isVisible());
        const frontend::Rect at = frontend::InWindow(control);
        const QRect inWindow(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size());
        QWidget* frame = control.parent.empty() ? window_.get() : Find(std::string(control.parent).c_str());
        QCOMPARE(widget->parentWidget(), frame);
        QVERIFY(frame->rect().contains(widget->geometry()));
        const bool greekSymbolFont = QFontDatabase::hasFamily(FromUtf8(frontend::kGreekSymbolFontFace));
        const QString text = FromUtf8(control.kind == frontend::ControlKind::GreekLabel
                                          ? frontend::GreekLabelText(control, greekSymbolFont)
                                          : control.text);
        if (control.kind == frontend::ControlKind::SizedToText) {
            QCOMPARE(inWindow.topLeft(), QPoint(at.x, at.y));
            // not clipped: the label shows all of its text
            const auto* label = qobject_cast<QLabel*>(widget);
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        } else {
            QCOMPARE(inWindow, QRect(at.x, at.y, at.width, at.height));
        }
        // What a screen reader makes of it: the kind of control and its name.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        const auto role = [&control] {
            switch (control.kind) {
                case frontend::ControlKind::Button:
                    return QAccessible::Button;
                case frontend::ControlKind::GroupBox:
                    return QAccessible::Grouping;
                case frontend::ControlKind::Edit:
                    return QAccessible::EditableText;
                case frontend::ControlKind::Picture:
                    return QAccessible::Graphic;
                default:
                    return QAccessible::StaticText;
            }
        };
        QCOMPARE(accessible->role(), role());
        QCOMPARE(accessible->text(QAccessible::Name), FromUtf8(control.accessibleName));
        QString shown;
        if (auto* box = qobject_cast<QGroupBox*>(widget)) shown = box->title();
        if (auto* button = qobject_cast<QPushButton*>(widget)) shown = button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) shown = edit->text();
        if (auto* label = qobject_cast<QLabel*>(widget)) shown = label->text();
        QCOMPARE(shown, text);
        // In the Tab chain, or only clicked into (the result boxes), or neither.
        const int focus = control.tabOrder > 0                          ? Qt::StrongFocus
                          : control.kind == frontend::ControlKind::Edit ? Qt::ClickFocus
                                                                        : Qt::NoFocus;
        QCOMPARE(int(widget->focusPolicy()), focus);
        if (control.tabOrder == 0) {  // a click moves the focus into a result box, and nowhere else
            QWidget* before = QApplication::focusWidget();
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
            QCOMPARE(QApplication::focusWidget(), control.kind == frontend::ControlKind::Edit ? widget : before);
        }
        QCOMPARE(QFontInfo(widget->font()).pixelSize(), frontend::kFontPixels);
        // Where MS Sans Serif is missing, the font that comes with the program, whatever else the
        // system has: every text must fit the fixed layout. The Greek labels in GreekC where it is.
        const bool symbolFont = greekSymbolFont && control.kind == frontend::ControlKind::GreekLabel;
        if (symbolFont) {
            QCOMPARE(QFontInfo(widget->font()).family(), FromUtf8(frontend::kGreekSymbolFontFace));
        } else if (!QFontDatabase::hasFamily(FromUtf8(frontend::kWindowFontFace))) {
            QCOMPARE(QFontInfo(widget->font()).family(), FromUtf8(frontend::kStandInFontFace));
        }
        if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            // The caption sits in the frame's top edge from x = 8 and must end before the frame
            // does, and in gbCalc before the formula pictures begin.
            const int end = 8 + box->fontMetrics().horizontalAdvance(box->title());
            QVERIFY2(end < box->width() - 4, qPrintable(box->title()));
            constexpr int picturesStart = frontend::FindControlByName("Image3")->rect.x;
            if (box->objectName() == QLatin1String("gbCalc")) {
                QVERIFY2(end < picturesStart, qPrintable(QString::number(end)));
            }
        }
    }

    void window() {
        QCOMPARE(window_->windowTitle(), QString::fromStdString(frontend::WindowCaption()));
        for (const char* edit : {"eAlfa", "eBeta", "eRMS1", "eRMS2"}) {
            QCOMPARE(Find<QLineEdit>(edit)->maxLength(), frontend::kInputLimit);
        }
        QCOMPARE(window_->size(), QSize(frontend::kClientWidth, frontend::kClientHeight));
        QCOMPARE(window_->minimumSize(), window_->maximumSize());  // not resizable
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window_->windowType(), Qt::Window);
        QVERIFY(!window_->windowIcon().isNull());
        WaitForTheWindowsOwnIcon();
        const QRect screen = window_->screen()->availableGeometry();
        QVERIFY(qAbs(window_->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(Find<QPushButton>("eCalc")->isDefault());
        QCOMPARE(Find<QPushButton>("bbClose")->iconSize(), QSize(18, 18));
        QVERIFY(!Find<QPushButton>("bbClose")->icon().pixmap(18, 18, QIcon::Disabled).isNull());
    }

    void pictures_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("Image3") << ":/kvadrel/formula_rms1.jpg";
        QTest::newRow("Image4") << ":/kvadrel/formula_rms2.jpg";
    }
    void pictures() {
        QFETCH(QString, file);
        auto* image = Find<QLabel>(QTest::currentDataTag());
        QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), QSize(201, 41));
        QVERIFY(!image->hasScaledContents());
        QCOMPARE(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
        // A baseline JPEG (start-of-frame 0), 8 bits, one component.
        QFile jpeg(file);
        QVERIFY(jpeg.open(QIODevice::ReadOnly));
        const QByteArray bytes = jpeg.readAll();
        const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(sof > 0);
        QVERIFY(bytes.indexOf(QByteArray("\xFF\xC2", 2)) < 0);
        QCOMPARE(int(uchar(bytes[sof + 4])), 8);  // sample precision
        QCOMPARE(int(uchar(bytes[sof + 9])), 1);  // components
        QCOMPARE(image->pixmap().toImage().pixelColor(0, 40), QColor(Qt::white));
    }

    // Under a dark palette the formulas and the close glyph take the edit boxes' colours, light
    // text on a dark base, instead of staying black on white; the group boxes' captions stand out
    // from the window too. The default palette leaves them as drawn (drawnForThePixelRatio).
    void picturesInADarkPalette() {
        window_.reset();
        // Given back however the test ends: the next tests' window is made under the default.
        struct Restore {
            QPalette palette;
            ~Restore() { QApplication::setPalette(palette); }
        } const restore{QApplication::palette()};
        QPalette dark = restore.palette;
        const QColor text(235, 235, 235);
        const QColor base(25, 25, 30);
        for (const auto& [role, colour] :
             {std::pair{QPalette::Window, QColor(45, 45, 48)}, std::pair{QPalette::Button, QColor(45, 45, 48)},
              std::pair{QPalette::WindowText, QColor(230, 230, 230)}, std::pair{QPalette::ButtonText, text},
              std::pair{QPalette::Base, base}, std::pair{QPalette::Text, text}}) {
            dark.setColor(role, colour);
        }
        QApplication::setPalette(dark);
        Open();
        const auto count = [](const QImage& image, const std::function<bool(QColor)>& which) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) n += which(image.pixelColor(x, y)) ? 1 : 0;
            }
            return n;
        };
        const auto light = [](QColor c) { return c.lightness() > 200; };
        const auto black = [](QColor c) { return c.alpha() > 0 && c.lightness() < 20; };
        for (const char* name : {"Image3", "Image4"}) {
            const QImage formula = Find<QLabel>(name)->pixmap().toImage();
            QCOMPARE(formula.pixelColor(0, formula.height() - 1), base);
            QVERIFY2(count(formula, [](QColor c) { return c.lightness() > 128; }) > 400, name);
        }
        const QImage glyph = Find<QPushButton>("bbClose")->icon().pixmap(QSize(18, 18), 1.0).toImage();
        QCOMPARE(count(glyph, black), 0);
        QVERIFY(count(glyph, [text](QColor c) { return c.alpha() > 0 && c.rgb() == text.rgb(); }) > 20);
        // The captions' rows, inside the window's grab: light letters on the dark face.
        const QImage window = window_->grab().toImage();
        for (const char* name : {"gbData", "gbInf", "gbCalc"}) {
            const QWidget* box = Find(name);
            const QRect caption(box->mapTo(window_.get(), QPoint(8, 0)), QSize(60, 12));
            QVERIFY2(count(window.copy(caption), light) > 20, name);
        }
    }

    // Before its first frame the window decodes the pictures drawn for its screen's scale and no
    // other. The window system gets the icon once that frame is shown, at the sizes a window's icon
    // is shown at, 16 to 64 pixels at the screen's pixel ratio; the larger ones are there when asked for.
    void startUpDecodesOnlyWhatTheFirstFrameShows() {
        window_.reset();
        app::DecodedPictureFiles().clear();
        window_ = std::make_unique<TfRMS>(U',');
        FirstFrame first(*window_);
        app::ShowCentred(*window_);
        QTRY_VERIFY(first.drawn);
        QCOMPARE(PicturesAmong(first.decoded), PicturesFor(window_->devicePixelRatioF()));
        WaitForTheWindowsOwnIcon();
        QVERIFY(first.givenIcon.cacheKey() != window_->windowIcon().cacheKey());
        QTRY_COMPARE(window_->windowHandle()->icon().cacheKey(), window_->windowIcon().cacheKey());
        for (const QIcon& icon : {window_->windowIcon(), QApplication::windowIcon()}) {
            QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
            QCOMPARE(icon.pixmap(QSize(256, 256), 1.0).size(), QSize(256, 256));
        }
    }

    // Moved to a screen of another pixel ratio, the window decodes the pictures drawn for that one
    // then, and shows them.
    void movedToAScreenOfAnotherScale() {
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio()) {
            QSKIP("needs two screens of different pixel ratios, as in window_two_screens");
        }
        QCOMPARE(window_->screen(), screens[0]);
        app::DecodedPictureFiles().clear();
        window_->move(screens[1]->geometry().center() - window_->rect().center());
        QTRY_COMPARE(window_->screen(), screens[1]);
        const qreal ratio = screens[1]->devicePixelRatio();
        auto* formula = Find<QLabel>("Image3");
        QTRY_COMPARE(formula->pixmap().devicePixelRatio(), ratio);
        QCOMPARE(formula->pixmap().size(), (QSizeF(formula->size()) * ratio).toSize());
        // The close glyph once the button is painted anew.
        QTRY_COMPARE(PicturesAmong(app::DecodedPictureFiles()), PicturesFor(ratio));
    }

    // Each picture as drawn for the screen's pixel ratio, at its control's size: at 2 the 402 x 82
    // formula, pixel for pixel, never the 201 x 41 one blown up. The window icon likewise.
    void drawnForThePixelRatio_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("Image3") << "formula_rms1"
                                << "jpg";
        QTest::newRow("Image4") << "formula_rms2"
                                << "jpg";
        QTest::newRow("bbClose") << "close"
                                 << "png";
        QTest::newRow("window icon") << "window_icon"
                                     << "png";
    }
    void drawnForThePixelRatio() {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        const qreal ratio = window_->devicePixelRatioF();
        const frontend::PictureScale& scale =
            frontend::kPictureScales[frontend::PictureScaleFor(qRound(ratio * frontend::kPictureDesignDpi))];
        QString file = QStringLiteral(":/kvadrel/%1%2.%3").arg(name, FromUtf8(scale.fileSuffix), extension);
        QPixmap shown;
        QSize size;
        if (name == QLatin1String("close")) {
            size = Find<QPushButton>("bbClose")->iconSize();
            shown = Find<QPushButton>("bbClose")->icon().pixmap(size, ratio);
        } else if (name == QLatin1String("window_icon")) {
            WaitForTheWindowsOwnIcon();
            if (QTest::currentTestFailed()) return;
            size = QSize(32, 32);
            shown = window_->windowIcon().pixmap(size, ratio);
            const int pixels = qRound(32 * ratio);
            file = pixels == 32 ? QStringLiteral(":/kvadrel/window_icon.png")
                                : QStringLiteral(":/kvadrel/window_icon-%1.png").arg(pixels);
        } else {
            auto* label = Find<QLabel>(QTest::currentDataTag());
            size = label->size();
            shown = label->pixmap();
        }
        QCOMPARE(shown.deviceIndependentSize().toSize(), size);
        QCOMPARE(shown.size(), (QSizeF(size) * ratio).toSize());
        QImage drawn(file);
        QVERIFY2(!drawn.isNull(), qPrintable(file));
        drawn.setDevicePixelRatio(shown.devicePixelRatio());
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
    }

    void startState() {
        QCOMPARE(Text("eAlfa"), QStringLiteral("3"));
        QCOMPARE(Text("eBeta"), QStringLiteral("0"));
        QCOMPARE(Text("eRMS1"), QString());
        QCOMPARE(Text("eRMS2"), QString());
        QCOMPARE(FocusName(), QStringLiteral("eCalc"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Text("eRMS1"), QStringLiteral("0,52255"));
        QCOMPARE(Text("eRMS2"), QStringLiteral("0,47639"));
    }

    void tabOrder() {
        // The chain as the description numbers it, from the first control, which has the focus.
        QStringList chain;
        for (const frontend::Control& control : frontend::kWindowControls) {
            if (control.tabOrder > 0) {
                if (chain.size() < control.tabOrder) chain.resize(control.tabOrder);
                chain[control.tabOrder - 1] = FromUtf8(control.name);
            }
        }
        QVERIFY(!chain.isEmpty() && !chain.contains(QString()));
        QCOMPARE(FocusName(), chain.front());
        for (qsizetype step = 1; step <= chain.size() + 1; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(FocusName(), chain[step % chain.size()]);
        }
        for (qsizetype step = chain.size(); step >= 0; --step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(FocusName(), chain[step % chain.size()]);
        }
        // A result box can be clicked into, but Tab leaves it for the chain, never into it.
        QTest::mouseClick(Find("eRMS1"), Qt::LeftButton);
        QCOMPARE(FocusName(), QStringLiteral("eRMS1"));
    }

    void enterCalculates_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        for (const char* name : {"eCalc", "eAlfa", "eBeta", "eRMS1", "eRMS2"}) {
            QTest::addRow("%s Return", name) << name << int(Qt::Key_Return);
            QTest::addRow("%s keypad Enter", name) << name << int(Qt::Key_Enter);
        }
    }
    void enterCalculates() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        SetInputs(QStringLiteral("2,5"), QStringLiteral("0,7"));
        QWidget* target = Find(qPrintable(focus));
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(Text("eRMS1"), QStringLiteral("0,50554"));
        QCOMPARE(Text("eRMS2"), QStringLiteral("0,4944"));
        QVERIFY(window_->isVisible());
        QCOMPARE(FocusName(), focus);
    }

    void closeButtonKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void closeButtonKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto* close = Find<QPushButton>("bbClose");
        close->setFocus();
        QTest::keyClick(close, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!window_->isVisible());
        QCOMPARE(Text("eRMS1"), QString());  // closed instead of calculating
    }

    void spaceOnCalculate() {
        QTest::keyClick(Find("eCalc"), Qt::Key_Space);
        QCOMPARE(Text("eRMS1"), QStringLiteral("0,52255"));
    }

    void escapeDoesNothing() {
        for (const char* name : {"eCalc", "bbClose", "eAlfa", "eBeta", "eRMS1"}) {
            QWidget* target = Find(name);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(window_->isVisible());
            QCOMPARE(FocusName(), QString::fromLatin1(name));
        }
        QCOMPARE(Text("eRMS1"), QString());
        QVERIFY(reported_.empty());
    }

    void calculate_data() {
        QTest::addColumn<uint>("separator");
        QTest::addColumn<QString>("alpha");
        QTest::addColumn<QString>("beta");
        QTest::addColumn<QString>("rms1");
        QTest::addColumn<QString>("rms2");
        for (const kvadrel::testing::Separator& sep : kvadrel::testing::kSeparators) {
            for (const kvadrel::testing::CalculationRow& r : kvadrel::testing::kCalculationTable) {
                auto local = [&sep](const char* t) {
                    return QString::fromStdString(kvadrel::testing::Localised(t, sep.utf8));
                };
                QTest::addRow("U+%04X %s %s", unsigned(sep.code), r.alpha, r.beta)
                    << uint(sep.code) << local(r.alpha) << local(r.beta) << local(r.rms1) << local(r.rms2);
            }
        }
    }
    void calculate() {
        QFETCH(uint, separator);
        QFETCH(QString, alpha);
        QFETCH(QString, beta);
        QFETCH(QString, rms1);
        QFETCH(QString, rms2);
        Open(char32_t(separator));
        SetInputs(alpha, beta);
        Find<QPushButton>("eCalc")->click();
        QCOMPARE(Text("eRMS1"), rms1);
        QCOMPARE(Text("eRMS2"), rms2);
        QVERIFY(reported_.empty());
        QCOMPARE(Text("eAlfa"), alpha);  // the inputs keep what was typed
    }

    void errorsAreReported_data() {
        QTest::addColumn<QString>("alpha");
        QTest::addColumn<QString>("beta");
        QTest::addColumn<QString>("message");
        struct Row {
            const char *name, *alpha, *beta, *message;
        };
        const Row rows[] = {
            {"both invalid: alpha named", "abc", "xyz", "'abc' is not a valid floating point value."},
            {"beta invalid", "3", "  7 x ", "'7 x' is not a valid floating point value."},
            {"other separator", "2.5", "0", "'2.5' is not a valid floating point value."},
            {"empty", "", "0", "'' is not a valid floating point value."},
            {"overflow", "1E4932", "1E4932", "Floating point overflow."},
        };
        for (const Row& r : rows) {
            QTest::newRow(r.name) << QString::fromUtf8(r.alpha) << QString::fromUtf8(r.beta)
                                  << QString::fromUtf8(r.message);
        }
    }
    void errorsAreReported() {
        QFETCH(QString, alpha);
        QFETCH(QString, beta);
        QFETCH(QString, message);
        Find<QPushButton>("eCalc")->click();  // results from 3 and 0 first
        SetInputs(alpha, beta);
        Find("eAlfa")->setFocus();
        for (int run = 1; run <= 2; ++run) {  // two in a row: two boxes, and the program goes on
            QTest::keyClick(Find("eAlfa"), Qt::Key_Return);
            QCOMPARE(int(reported_.size()), run);
            QCOMPARE(reported_.back().caption, app::ApplicationTitle);
            QCOMPARE(reported_.back().icon, QMessageBox::Critical);
            QCOMPARE(reported_.back().text, message);
            QCOMPARE(Text("eRMS1"), QStringLiteral("0,52255"));
            QCOMPARE(Text("eRMS2"), QStringLiteral("0,47639"));
            QCOMPARE(Text("eAlfa"), alpha);
            QCOMPARE(Text("eBeta"), beta);
        }
        SetInputs(QStringLiteral("0"), QStringLiteral("0"));
        QTest::keyClick(Find("eAlfa"), Qt::Key_Return);
        QCOMPARE(Text("eRMS1"), QStringLiteral("0"));
    }

    void resultBoxIsOverwritten() {
        auto* result = Find<QLineEdit>("eRMS1");
        QVERIFY(!result->isReadOnly());
        QTest::mouseClick(result, Qt::LeftButton);
        QTest::keyClicks(result, QStringLiteral("typed 12"));
        QCOMPARE(result->text(), QStringLiteral("typed 12"));
        QTest::keyClick(result, Qt::Key_Return);
        QCOMPARE(result->text(), QStringLiteral("0,52255"));
    }

    void accessibleNames() {
        QCOMPARE(Find("eAlfa")->accessibleName(), QStringLiteral("α"));
        QCOMPARE(Find("eBeta")->accessibleName(), QStringLiteral("β"));
        QCOMPARE(Find("eRMS1")->accessibleName(), QStringLiteral("R1"));
        QCOMPARE(Find("eRMS2")->accessibleName(), QStringLiteral("R2"));
    }

    void handlerErrorsOfAnyKindAreReported() {
        app::RunHandler([] { throw std::runtime_error("boom"); });
        app::RunHandler([] { throw 42; });
        QCOMPARE(int(reported_.size()), 2);
        QCOMPARE(reported_[0].text, QStringLiteral("boom."));
        QCOMPARE(reported_[1].text, QStringLiteral("Unknown error."));
    }

    // The real box: modal for the application, and the focus back where it was afterwards.
    void realErrorBox() {
        app::SetErrorPresenter(nullptr);
        SetInputs(QStringLiteral("abc"), QStringLiteral("0"));
        Find("eBeta")->setFocus();
        QString title, text, okText;
        int buttons = 0;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::WindowModality modality = Qt::NonModal;
        bool captionFits = false;
        WhenErrorBoxOpens([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            modality = box.windowModality();
            buttons = int(box.buttons().size());
            captionFits = box.width() > box.fontMetrics().horizontalAdvance(box.windowTitle());
            okText = box.button(QMessageBox::Ok)->text();
        });
        QTest::keyClick(Find("eBeta"), Qt::Key_Return);
        QCOMPARE(title, app::ApplicationTitle);
        QCOMPARE(text, QStringLiteral("'abc' is not a valid floating point value."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(buttons, 1);
        QVERIFY(captionFits);
        QVERIFY(!okText.isEmpty());
        QTRY_COMPARE(FocusName(), QStringLiteral("eBeta"));
        QVERIFY(window_->isVisible());
    }

    // A paste reaches the core whole up to the limit both windows share, and however much more was
    // pasted, the box keeps what fits and says so: nothing is cut silently.
    void longPaste_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("as long as the limit: whole") << frontend::kInputLimit;
        QTest::newRow("one beyond the limit") << frontend::kInputLimit + 1;
        QTest::newRow("beyond QLineEdit's default limit of 32767") << 40000;
        QTest::newRow("a megabyte") << 1000000;
    }
    void longPaste() {
        QFETCH(int, length);
        // 0,000...0001e<zeros + 2> is 10 however many zeros; cut, it is 0 or no number at all.
        const auto written = [](int characters) {
            for (int zeros = characters;; --zeros) {
                const QString exponent = QStringLiteral("e") + QString::number(zeros + 2);
                if (2 + zeros + 1 + exponent.size() <= characters) {
                    return QStringLiteral("0,") + QString(zeros, QLatin1Char('0')) + QStringLiteral("1") + exponent;
                }
            }
        };
        const QString pasted = written(length);
        QCOMPARE(pasted.size(), length);
        Paste(Find<QLineEdit>("eAlfa"), pasted);
        const bool beyond = length > frontend::kInputLimit;
        QCOMPARE(Text("eAlfa"), pasted.left(frontend::kInputLimit));  // what fits, whole
        QTRY_COMPARE(int(reported_.size()), beyond ? 1 : 0);
        if (beyond) {
            QCOMPARE(reported_.back().text, FromUtf8(frontend::InputLimitText()));
            QCOMPARE(reported_.back().caption, app::ApplicationTitle);
            QCOMPARE(reported_.back().icon, QMessageBox::Warning);
            return;
        }
        const kvadrel::ResultTexts expected = kvadrel::RunCalculation("10", "0", U',');
        QTest::keyClick(Find("eAlfa"), Qt::Key_Return);
        QVERIFY(reported_.empty());
        QCOMPARE(Text("eRMS1"), QString::fromStdString(expected.rms1));
    }

    // Typing into a full box is told too, once a keystroke.
    void typingIntoAFullBox() {
        auto* alpha = Find<QLineEdit>("eAlfa");
        Paste(alpha, QString(frontend::kInputLimit, QLatin1Char('1')));
        QTest::keyClick(alpha, Qt::Key_End);
        QTest::keyClick(alpha, Qt::Key_2);
        QTRY_COMPARE(int(reported_.size()), 1);
        QCOMPARE(reported_.back().text, FromUtf8(frontend::InputLimitText()));
        QCOMPARE(Text("eAlfa"), QString(frontend::kInputLimit, QLatin1Char('1')));
    }

    // The default frame is where Enter presses: on the focused button, else on Calculate. Qt
    // takes it from a button that loses the focus and gives it back only inside a dialog.
    void defaultButtonFollowsTheFocus() {
        const struct {
            Qt::KeyboardModifiers modifiers;
            const char* focus;
        } steps[] = {
            {Qt::NoModifier, "bbClose"},    {Qt::NoModifier, "eAlfa"},    {Qt::NoModifier, "eBeta"},
            {Qt::NoModifier, "eCalc"},      {Qt::ShiftModifier, "eBeta"}, {Qt::ShiftModifier, "eAlfa"},
            {Qt::ShiftModifier, "bbClose"}, {Qt::ShiftModifier, "eCalc"},
        };
        QVERIFY(Find<QPushButton>("eCalc")->isDefault());
        for (const auto& step : steps) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, step.modifiers);
            QCOMPARE(FocusName(), QString::fromLatin1(step.focus));
            const bool onClose = FocusName() == QLatin1String("bbClose");
            QCOMPARE(Find<QPushButton>("bbClose")->isDefault(), onClose);
            QCOMPARE(Find<QPushButton>("eCalc")->isDefault(), !onClose);
        }
        QTest::mouseClick(Find("eRMS1"), Qt::LeftButton);  // a click moves the focus as well
        QVERIFY(Find<QPushButton>("eCalc")->isDefault());
    }

    // The box quotes what was typed, invisible characters made visible, and a quote too long for
    // the screen shortened in the middle.
    void errorBoxShowsTheTypedText_data() {
        QTest::addColumn<QString>("alpha");
        QTest::addColumn<QString>("message");
        QTest::newRow("NUL inside") << QStringLiteral("1") + QChar(0) + QStringLiteral("2")
                                    << QStringLiteral("'1<U+0000>2' is not a valid floating point value.");
        QTest::newRow("tab inside") << QStringLiteral("1\t2")
                                    << QStringLiteral("'1<U+0009>2' is not a valid floating point value.");
        // Controls that no font draws, by their codes as the bidi marks.
        QTest::newRow("tab and U+0001 between bidi marks")
            << QStringLiteral("\u202Eabc\t\u0001def\u200F")
            << QStringLiteral("'<U+202E>abc<U+0009><U+0001>def<U+200F>' is not a valid floating point value.");
        // A right-to-left override would turn the whole message around.
        QTest::newRow("right-to-left override")
            << QStringLiteral("\u202E3,5") << QStringLiteral("'<U+202E>3,5' is not a valid floating point value.");
    }
    void errorBoxShowsTheTypedText() {
        QFETCH(QString, alpha);
        QFETCH(QString, message);
        SetInputs(alpha, QStringLiteral("0"));
        Find<QPushButton>("eCalc")->click();
        QCOMPARE(int(reported_.size()), 1);
        QCOMPARE(reported_.back().text, message);
        QVERIFY(!reported_.back().text.isRightToLeft());
    }

    // A pasted text as long as the box takes that is not a number: the real box comes, on the screen
    // with its OK button, quoting the text's start and end; the window goes on working afterwards.
    void pastedLongTextInTheErrorBox() {
        app::SetErrorPresenter(nullptr);
        auto* alpha = Find<QLineEdit>("eAlfa");
        Paste(alpha, QStringLiteral("12") + QString(frontend::kInputLimit - 3, QLatin1Char('7')) + QStringLiteral("x"));
        QRect boxGeometry;
        QRect okGeometry;
        QString text;
        std::vector<int> quoteLineStarts;
        WhenErrorBoxOpens([&](QMessageBox& box) {
            const QAbstractButton* ok = box.button(QMessageBox::Ok);
            okGeometry = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            boxGeometry = box.frameGeometry();
            text = box.text();
            // The lines as the box's label breaks them: the quote, start to end, on one of them.
            const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QTextLayout lines(text, label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            lines.setTextOption(option);
            lines.beginLayout();
            for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
                line.setLineWidth(label->contentsRect().width());
                quoteLineStarts.push_back(line.textStart());
            }
            lines.endLayout();
        });
        QTest::keyClick(alpha, Qt::Key_Return);
        const QRect screen = window_->screen()->availableGeometry();
        QVERIFY2(screen.contains(boxGeometry),
                 qPrintable(QStringLiteral("%1x%2").arg(boxGeometry.width()).arg(boxGeometry.height())));
        QVERIFY(screen.contains(okGeometry));
        QVERIFY2(text.startsWith(QStringLiteral("'127777")), qPrintable(text.left(20)));
        QVERIFY2(text.endsWith(QStringLiteral("7777x' is not a valid floating point value.")),
                 qPrintable(text.right(60)));
        QVERIFY(text.contains(QStringLiteral("…")));
        const int quoteEnd = int(text.indexOf(QStringLiteral("' is")));
        QVERIFY(!quoteLineStarts.empty());
        for (int start : quoteLineStarts) QVERIFY2(start == 0 || start > quoteEnd, qPrintable(QString::number(start)));
        alpha->setText(QStringLiteral("2,5"));
        Find<QLineEdit>("eBeta")->setText(QStringLiteral("0,7"));
        QTest::keyClick(alpha, Qt::Key_Return);
        QCOMPARE(Text("eRMS1"), QStringLiteral("0,50554"));
    }

    // The error box and the paste-limit box open centred over the window, as Qt centres a box over
    // its owner; where that would put them past the screen's edge, they stop just inside it.
    void boxOpensOverTheWindow_data() {
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QPoint>("windowShift");  // from the centred window
        for (const bool notice : {false, true}) {
            const char* box = notice ? "paste-limit box" : "error box";
            QTest::addRow("%s, centred window", box) << notice << QPoint(0, 0);
            QTest::addRow("%s, window past the top-left corner", box) << notice << QPoint(-450, -350);
            QTest::addRow("%s, window past the bottom-right corner", box) << notice << QPoint(450, 350);
            QTest::addRow("%s, window past the left edge only", box) << notice << QPoint(-500, 0);
            QTest::addRow("%s, window near the top only", box) << notice << QPoint(0, -150);
        }
    }
    void boxOpensOverTheWindow() {
        QFETCH(bool, notice);
        QFETCH(QPoint, windowShift);
        app::SetErrorPresenter(nullptr);
        window_->move(window_->pos() + windowShift);
        QRect box;
        WhenErrorBoxOpens([&](QMessageBox& opened) { box = opened.frameGeometry(); });
        if (notice) {
            Paste(Find<QLineEdit>("eAlfa"), QString(frontend::kInputLimit + 1, QLatin1Char('1')));
        } else {
            SetInputs(QStringLiteral("abc"), QStringLiteral("0"));
            QTest::keyClick(Find("eAlfa"), Qt::Key_Return);
        }
        QTRY_VERIFY(!box.isNull());
        const QRect screen = window_->screen()->availableGeometry();
        const QRect window = window_->geometry();
        const QString where = QStringLiteral("box %1x%2 at %3,%4, window at %5,%6")
                                  .arg(box.width())
                                  .arg(box.height())
                                  .arg(box.x())
                                  .arg(box.y())
                                  .arg(window.x())
                                  .arg(window.y());
        QVERIFY2(screen.contains(box), qPrintable(where));
        // Qt allows for a frame it cannot see yet: up to 10 pixels on the side, 40 above. The
        // box keeps a frame's room from the screen's edge, but no more than a frame's.
        const struct {
            int box, boxLength, window, windowLength, screen, screenLength, allowance;
        } axes[] = {
            {box.x(), box.width(), window.x(), window.width(), screen.x(), screen.width(), 10},
            {box.y(), box.height(), window.y(), window.height(), screen.y(), screen.height(), 40},
        };
        for (const auto& axis : axes) {
            const int centred = axis.window + (axis.windowLength - axis.boxLength) / 2;
            const int room = 50;
            if (centred - room >= axis.screen && centred + axis.boxLength + room <= axis.screen + axis.screenLength) {
                QVERIFY2(qAbs(axis.box - centred) <= axis.allowance, qPrintable(where));
            } else if (centred < axis.screen + room) {
                QVERIFY2(axis.box - axis.screen <= room, qPrintable(where));
            } else {
                QVERIFY2(axis.screen + axis.screenLength - (axis.box + axis.boxLength) <= room, qPrintable(where));
            }
        }
    }

    // Arrow keys never move the focus between controls: only Tab does, as in Windows' window.
    void arrowKeysKeepTheFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        for (const char* name : {"eCalc", "bbClose", "eAlfa", "eBeta", "eRMS1"}) {
            for (const auto& [keyName, key] : {std::pair{"Left", Qt::Key_Left}, std::pair{"Right", Qt::Key_Right},
                                               std::pair{"Up", Qt::Key_Up}, std::pair{"Down", Qt::Key_Down}}) {
                QTest::addRow("%s %s", name, keyName) << name << int(key);
            }
        }
    }
    void arrowKeysKeepTheFocus() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QWidget* target = Find(qPrintable(focus));
        target->setFocus();
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(FocusName(), focus);
        QCOMPARE(Text("eRMS1"), QString());
    }

    // A screen reader hears the new results: the window shows a notification that says them,
    // while the focus stays where it was and the result boxes stay out of the Tab chain. (That
    // the notification's showing reaches the screen reader, the end-to-end test sees.)
    void newResultIsAnnounced() {
        const auto notifications = [this] {
            QStringList said;
            for (QWidget* widget : window_->findChildren<QWidget*>()) {
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
                if (accessible && accessible->role() == QAccessible::Notification && widget->isVisible()) {
                    said << accessible->text(QAccessible::Name);
                }
            }
            return said;
        };
        QCOMPARE(notifications(), QStringList());
        SetInputs(QStringLiteral("2,5"), QStringLiteral("0,7"));
        QTest::keyClick(Find("eCalc"), Qt::Key_Return);
        QCOMPARE(notifications(), QStringList(QStringLiteral("R1 = 0,50554; R2 = 0,4944")));
        QCOMPARE(FocusName(), QStringLiteral("eCalc"));
        for (const char* name : {"eRMS1", "eRMS2"}) QCOMPARE(Find(name)->focusPolicy(), Qt::ClickFocus);
        SetInputs(QStringLiteral("abc"), QStringLiteral("0,7"));
        QTest::keyClick(Find("eCalc"), Qt::Key_Return);  // an error: no new result to tell
        QCOMPARE(notifications(), QStringList(QStringLiteral("R1 = 0,50554; R2 = 0,4944")));
    }

    // The main window is a frame to a screen reader, not a filler.
    void windowIsAFrame() {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window_.get());
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Name), window_->windowTitle());
    }

    // Ctrl+1 and Ctrl+2 take the focus to a result with its text selected, and Ctrl+C copies it.
    void resultShortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << QStringLiteral("eRMS1") << QStringLiteral("0,50554");
        QTest::newRow("Ctrl+2") << int(Qt::Key_2) << QStringLiteral("eRMS2") << QStringLiteral("0,4944");
    }
    void resultShortcuts() {
        QFETCH(int, key);
        QFETCH(QString, box);
        QFETCH(QString, text);
        SetInputs(QStringLiteral("2,5"), QStringLiteral("0,7"));
        QTest::keyClick(Find("eCalc"), Qt::Key_Return);
        for (const char* from : {"eCalc", "bbClose", "eBeta"}) {
            Find(from)->setFocus();
            QApplication::clipboard()->clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
            QCOMPARE(FocusName(), box);
            QCOMPARE(Find<QLineEdit>(qPrintable(box))->selectedText(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), text);
        }
        // Tab goes on from there into the chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(FocusName() != box);
    }

    // The focus shows on the default button too: Calculate focused is drawn otherwise than
    // Calculate as the default button with the focus elsewhere.
    void focusOnTheDefaultButtonShows() {
        auto* calculate = Find<QPushButton>("eCalc");
        calculate->setFocus();
        QVERIFY(calculate->isDefault() && calculate->hasFocus());
        const QImage focused = calculate->grab().toImage();
        Find("eAlfa")->setFocus();
        QVERIFY(calculate->isDefault() && !calculate->hasFocus());
        const QImage unfocused = calculate->grab().toImage();
        QVERIFY(focused != unfocused);
    }

    // While the box is open the window's controls are disabled, as a screen reader tells too; the
    // box is modal to it and its icon has a name. Afterwards all is as before.
    void errorBoxDisablesTheWindow_data() {
        QTest::addColumn<QString>("alpha");
        QTest::addColumn<QString>("iconName");
        QTest::newRow("error") << QStringLiteral("abc") << QStringLiteral("Ошибка");
        QTest::newRow("paste-limit notice")
            << QString(frontend::kInputLimit + 1, QLatin1Char('1')) << QStringLiteral("Предупреждение");
    }
    void errorBoxDisablesTheWindow() {
        QFETCH(QString, alpha);
        QFETCH(QString, iconName);
        app::SetErrorPresenter(nullptr);
        Find("eBeta")->setFocus();
        QStringList enabled;
        bool modal = false;
        bool alert = false;
        QString icon;
        WhenErrorBoxOpens([&](QMessageBox& box) {
            for (QWidget* control : window_->findChildren<QWidget*>()) {
                if (control->window() != window_.get()) continue;  // the box, parented to the window
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
                if (control->isEnabled() || (accessible && !accessible->state().disabled)) {
                    enabled << control->objectName();
                }
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
            modal = accessible->state().modal;
            alert = accessible->role() == QAccessible::AlertMessage;
            if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
                icon = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            }
        });
        if (alpha.size() > frontend::kInputLimit) {
            Paste(Find<QLineEdit>("eAlfa"), alpha);
        } else {
            SetInputs(alpha, QStringLiteral("0"));
            QTest::keyClick(Find("eBeta"), Qt::Key_Return);
        }
        QTRY_VERIFY(!boxWatch_.isActive());
        QVERIFY2(enabled.isEmpty(), qPrintable(enabled.join(QLatin1Char(','))));
        QVERIFY(modal);
        QVERIFY(alert);
        QCOMPARE(icon, iconName);
        for (QWidget* control : window_->findChildren<QWidget*>()) QVERIFY(control->isEnabled());
        QTRY_COMPARE(FocusName(),
                     alpha.size() > frontend::kInputLimit ? QStringLiteral("eAlfa") : QStringLiteral("eBeta"));
    }

    // Qt's own texts speak Russian: the edit boxes' context menu.
    void qtTextsInRussian() {
        std::unique_ptr<QMenu> menu(Find<QLineEdit>("eAlfa")->createStandardContextMenu());
        QString texts;
        for (QAction* action : menu->actions()) texts += action->text();
        QVERIFY2(texts.contains(QStringLiteral("Копировать")), qPrintable(texts));
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    app::PrepareApplication(application);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
