// SPDX-License-Identifier: MIT
#include <unistd.h>
#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "kvadrel/plot/font.h"
#include "kvadrel/plot/render.h"

namespace kvadrel::plot {

namespace {

// Qt's own notes (a missing XDG_RUNTIME_DIR under the display-less platform) are no business of
// the user's; its errors are.
void ReportQtErrorsOnly(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    const QByteArray line = "kvadrel-tab: " + message.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
}

// Qt Gui for one drawing, on the platform that needs no display, with the plot's fonts; all of
// it gone again with the drawing, fontconfig's memory too.
class QtGui {
public:
    // An application that already runs in the process is used as it is, and own_ stays null.
    // Otherwise the handler goes in first, to filter the start-up notes too, and the platform is
    // set before the constructor that reads it.
    QtGui() {
        if (QCoreApplication::instance() == nullptr) {
            previous_ = qInstallMessageHandler(ReportQtErrorsOnly);
            qputenv("QT_QPA_PLATFORM", "offscreen");
            own_ = std::make_unique<QGuiApplication>(argc_, argv_.data());
        }
        // fromRawData makes no copy, so the font data has to stay in place while the fonts are
        // registered. A font that fails to load gets id -1 and no families, which leaves family_
        // at its earlier value.
        for (const std::span<const unsigned char> data : {RegularFontData(), BoldFontData()}) {
            const int id = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
            fonts_.push_back(id);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) family_ = families.front();
        }
    }
    ~QtGui() {
        // Removed even when the application belongs to someone else, whose font database would
        // otherwise keep them.
        for (const int id : fonts_) QFontDatabase::removeApplicationFont(id);
        if (own_ == nullptr) return;
        // The application goes before the old handler returns, so its closing notes are filtered
        // as well.
        own_.reset();
        qInstallMessageHandler(previous_);
    }
    QtGui(const QtGui&) = delete;
    QtGui& operator=(const QtGui&) = delete;

    const QString& Family() const { return family_; }

private:
    // QGuiApplication holds argc by reference and uses argv for its whole life. These members
    // stand before own_ and are therefore destroyed after it. The name takes 12 chars: 11 letters
    // and the NUL.
    int argc_ = 1;
    std::array<char, 12> name_{"kvadrel-tab"};
    std::array<char*, 2> argv_{name_.data(), nullptr};
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QGuiApplication> own_;
    std::vector<int> fonts_;
    QString family_ = QStringLiteral("Liberation Sans");
};

// Replays the scene's items onto a QPainter, whose pen, brush and font carry over from one item to
// the next; each overload sets those it depends on.
class Replay {
public:
    Replay(QPainter& painter, const QString& family) : p_(painter), family_(family) {
        p_.setRenderHint(QPainter::Antialiasing);
    }

    void operator()(const Polyline& line) {
        // front() needs at least one point.
        if (line.points.empty()) return;
        QPainterPath path(QPointF(line.points.front().x, line.points.front().y));
        for (std::size_t i = 1; i < line.points.size(); ++i) path.lineTo(line.points[i].x, line.points[i].y);
        p_.strokePath(path, PenOf(line.pen));
    }

    void operator()(const Box& box) {
        p_.setPen(PenOf(box.pen));
        // NoBrush has to be set explicitly, or an unfilled box would take the white brush of a
        // filled one before it.
        p_.setBrush(box.filled ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        p_.drawRect(RectOf(box.rect));
    }

    void operator()(const Label& label) {
        // Unhinted and unkerned, as the layout measured it.
        QFont font(family_);
        // Qt takes whole pixels only: 10.4 becomes 10 and 10.5 becomes 11.
        font.setPixelSize(static_cast<int>(std::lround(label.size)));
        font.setBold(label.bold);
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        p_.setFont(font);
        p_.setPen(Qt::black);
        p_.save();
        // Moved first and rotated second, so an upward label turns about its own anchor; restore()
        // then undoes both.
        p_.translate(label.at.x, label.at.y);
        if (label.upwards) p_.rotate(-90);
        // Here the point is the left end of the baseline, so no ascent has to be subtracted.
        p_.drawText(QPointF(0, 0), QString::fromStdString(label.text));
        p_.restore();
    }

    void operator()(const ClipBegin& clip) {
        // Pairs with the restore() in ClipEnd, which brings back the earlier clip. The label's own
        // save and restore nest inside this pair, so the two must stay balanced.
        p_.save();
        p_.setClipRect(RectOf(clip.rect));
    }

    void operator()(const ClipEnd& /*end*/) { p_.restore(); }

private:
    static QRectF RectOf(const SceneRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

    static QPen PenOf(const Pen& pen) {
        QPen result(QColor(pen.colour.red, pen.colour.green, pen.colour.blue), pen.width);
        result.setCapStyle(Qt::SquareCap);
        result.setJoinStyle(Qt::BevelJoin);
        // A dash of 6 with a pen 2 wide becomes 3; the division needs a width above zero.
        if (!pen.dashes.empty()) {
            QList<qreal> pattern;
            for (const double length : pen.dashes) pattern.push_back(length / pen.width);  // Qt's are in pen widths
            result.setDashPattern(pattern);
        }
        return result;
    }

    QPainter& p_;
    QString family_;
};

// Serves the image and the PDF alike. False means that the painter could not begin or end, or that
// the drawing was stopped, and the callers then return no bytes.
bool Draw(QPaintDevice& device, const Scene& scene, const QtGui& gui, const Stopped& stopped) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // A new QImage has uninitialised pixels, so the background must be painted before anything
    // else.
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), Qt::white);
    Replay replay(painter, gui.Family());
    for (const SceneItem& item : scene.items) {
        // Leaves the loop without returning, so the painter is still ended below.
        if (stopped()) break;
        std::visit(replay, item);
    }
    // Asked once more, so a stop during the last item also discards the result.
    return painter.end() && !stopped();
}

// The size is passed along because PNG and PDF data may hold NUL bytes, at which a plain C string
// would end.
std::string BytesOf(const QBuffer& buffer) {
    return {buffer.data().constData(), static_cast<std::size_t>(buffer.data().size())};
}

}  // namespace

std::optional<std::string> RenderPng(const Scene& scene, const Stopped& stopped) {
    // Declared first and so destroyed last, after the image and buffer that are used under it.
    const QtGui gui;
    QImage image(scene.width, scene.height, QImage::Format_ARGB32_Premultiplied);
    // Qt says no more than a null image when its pixels cannot be had, and the sizes the plot
    // takes are all valid ones: the memory is what is missing.
    if (image.isNull()) throw std::bad_alloc();
    if (!Draw(image, scene, gui, stopped)) return std::nullopt;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Into memory, the encoder fails only for want of it.
    if (!image.save(&buffer, "PNG")) throw std::bad_alloc();
    return BytesOf(buffer);
}

std::optional<std::string> RenderPdf(const Scene& scene, const std::string& title, const std::string& creator,
                                     const Stopped& stopped) {
    const QtGui gui;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer keeps a pointer to the buffer, so it lives in an inner scope and is gone
        // before the bytes are read.
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QString::fromStdString(creator));
        pdf.setTitle(QString::fromStdString(title));
        pdf.setResolution(72);  // one unit a point
        // ExactMatch keeps the scene's own size; the default matching may snap to a standard page
        // a few points away, such as 594 by 841 to A4's 595 by 842.
        pdf.setPageSize(
            QPageSize(QSizeF(scene.width, scene.height), QPageSize::Point, QString(), QPageSize::ExactMatch));
        // Without margins the painter's origin is the corner of the page, where the scene's
        // coordinates start.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        if (!Draw(pdf, scene, gui, stopped)) return std::nullopt;
    }
    return BytesOf(buffer);
}

}  // namespace kvadrel::plot
