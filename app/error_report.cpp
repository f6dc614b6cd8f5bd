// SPDX-License-Identifier: MIT
#include "error_report.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>
#include <string_view>
#include <vector>

#include "kvadrel/window_layout.h"

namespace kvadrel::app {

namespace {

// Qt's pixels are those of 96 dpi, whatever the screen's.
constexpr int kQtDpi = 96;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}

QWidget* Owner() {
    return QApplication::activeWindow();
}

QRect AvailableArea() {
    const QWidget* owner = Owner();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// While the box is open, the controls of every other window are disabled, and look and read so, as
// Windows disables the box's owner. Not the windows themselves: the box, their child, would be too.
std::vector<QPointer<QWidget>> DisableOtherWindows(const QWidget& box) {
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == &box || !window->isVisible()) continue;
        for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isWindow() || !control->isEnabled()) continue;
            control->setEnabled(false);
            disabled.emplace_back(control);
        }
    }
    return disabled;
}

void ShowErrorBox(const ErrorBox& box) {
    // Parented to the active window so that it opens over it; modal for the whole application.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const std::unique_ptr<QMessageBox> dialog = MakeErrorBox(box, Owner());
    const std::vector<QPointer<QWidget>> disabled = DisableOtherWindows(*dialog);
    dialog->exec();
    for (const QPointer<QWidget>& control : disabled) {
        if (control) control->setEnabled(true);
    }
    if (focus) {
        focus->window()->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}

void Report(const QString& text, QMessageBox::Icon icon = QMessageBox::Critical) {
    const ErrorBox box{ApplicationTitle, text, icon};
    if (Presenter()) {
        Presenter()(box);
    } else {
        ShowErrorBox(box);
    }
}

// QMessageBox widens itself for its caption up to the whole width of a small screen, leaving no
// room for the frame, and centred over a window wider than the screen it reaches past the edge;
// this one stays inside the available area.
class ErrorMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt centres the box over its owner in the show event, unless the box has been moved before:
    // nothing here moves it until then. Afterwards QMessageBox sizes itself on every layout
    // request, and the window manager may place it anew once it is mapped, centred over a window
    // partly off the screen.
    bool event(QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool handled = QMessageBox::event(event);
        if (type == QEvent::Show && !event->spontaneous()) {
            placed_ = true;
            centred_ = pos();
            awaitingManager_ = true;
        }
        // Qt's centring is only a wish: a window manager that maps the box before it knows the
        // owner (openbox under load) puts it in a corner. Its first placement is taken back.
        if (type == QEvent::Move && event->spontaneous() && awaitingManager_) {
            awaitingManager_ = false;
            if (pos() != centred_) {
                move(centred_);
                return handled;
            }
        }
        if (type == QEvent::Hide && !event->spontaneous()) placed_ = false;
        if (!placed_ || (type != QEvent::Show && type != QEvent::LayoutRequest && type != QEvent::Move)) {
            return handled;
        }
        const QRect area = AvailableArea();
        if (type != QEvent::Move) {
            // The widest the rule lets any box be; narrowed, it stays centred where it was.
            const int room = frontend::ErrorBoxSizeFor(area.width(), 0, area.width(), kQtDpi).width;
            if (width() > room) {
                const QPoint centre = geometry().center();
                setFixedSize(room, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(room) : height());
                move(pos() + centre - geometry().center());
            }
        }
        // Until the frame is known, the rule's border stands for it on either side, and the
        // style's title bar above.
        const int border = frontend::ErrorBoxBorder(kQtDpi);
        QRect frame = frameGeometry();
        if (frame == geometry()) {
            frame.adjust(-border, -(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + border), border,
                         border);
        }
        const auto within = [](int start, int length, int first, int end) {
            return std::max(first, std::min(start, end - length));
        };
        const QPoint shift(within(frame.left(), frame.width(), area.left(), area.right() + 1) - frame.left(),
                           within(frame.top(), frame.height(), area.top(), area.bottom() + 1) - frame.top());
        if (!shift.isNull()) move(pos() + shift);
        return handled;
    }

private:
    bool placed_ = false;  // by Qt, over the owner
    QPoint centred_;       // where Qt put it
    bool awaitingManager_ = false;
};

}  // namespace

std::unique_ptr<QMessageBox> MakeErrorBox(const ErrorBox& box, QWidget* parent) {
    auto dialog = std::make_unique<ErrorMessageBox>(box.icon, box.caption, box.text, QMessageBox::Ok, parent);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setTextFormat(Qt::PlainText);  // a message quotes what the user typed
    if (auto* icon = dialog->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
        icon->setAccessibleName(
            FromUtf8(box.icon == QMessageBox::Critical ? frontend::kErrorIconName : frontend::kNoticeIconName));
    }
    // Wide enough for the whole caption, which is longer than most messages, as far as the screen
    // allows: the rule's width less the box's margins.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        const QMargins margins = grid->contentsMargins();
        const int width = frontend::ErrorBoxSizeFor(AvailableArea().width(),
                                                    dialog->fontMetrics().horizontalAdvance(box.caption), 0, kQtDpi)
                              .width -
                          margins.left() - margins.right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return dialog;
}

void SetErrorPresenter(ErrorPresenter presenter) {
    Presenter() = std::move(presenter);
}

void ReportError(const std::exception& error) {
    // A quoted text stays on one line of the box, and the box on the screen.
    const QWidget* owner = Owner();
    const QFontMetrics metrics(owner ? owner->font() : QApplication::font("QMessageBox"));
    const int room = frontend::ErrorBoxSizeFor(AvailableArea().width(), 0, 0, kQtDpi).quotedText;
    const auto fits = [&metrics, room](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())) +
                                         QLatin1String("''")) <= room;
    };
    // Qt may break a line after an ellipsis: a word joiner keeps a shortened quote on one line.
    QString text = QString::fromStdString(frontend::ErrorReportText(error, fits));
    text.replace(QStringLiteral("…"), QStringLiteral("…\u2060"));
    Report(text);
}

void ReportUnknownError() {
    Report(QString::fromStdString(frontend::UnknownErrorReportText()));
}

void ReportNotice(const QString& text) {
    Report(text, QMessageBox::Warning);
}

}  // namespace kvadrel::app
