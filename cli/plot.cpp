/*
 * Draws R1 and R2 against alpha and turns the picture into SVG, PNG or PDF bytes. PlotFormatOf and
 * CheckPlotAlphas serve the checks of the command line, before any drawing. PlotData::Add gathers
 * the rows into one group of points for each block, and WritePlot gives them to a Painter working
 * on the Qt device of the chosen format. Inside Painter, Layout settles the axes, the frame and
 * the legend's pens, which the drawing methods after it read.
 */
#include "cli/plot.h"

#include <unistd.h>
#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "cli/plot_labels.h"
#include "cli/text.h"
#include "kvadrel/project.h"

namespace kvadrel::tab {

namespace {

// Stands for the values of a failed row; the std::isfinite tests in FindRanges and DrawCurves pass
// over it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Okabe and Ito's colours, which stay apart for colour-blind readers and in greyscale print.
const QColor kColours[kMaxPlotBetas] = {QColor(0x00, 0x72, 0xB2), QColor(0xD5, 0x5E, 0x00), QColor(0x00, 0x9E, 0x73),
                                        QColor(0xCC, 0x79, 0xA7), QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9)};

// Paints one plot on a QPainter that has already begun. It keeps references to the painter and the
// data, so both must outlive it. There may be at most kMaxPlotBetas groups of points, as each
// takes its colour from kColours by index.
class Painter {
public:
    Painter(QPainter& painter, const PlotData& data, const PlotStyle& style)
        : p_(painter),
          data_(data),
          size_(style.size.width, style.size.height),
          mark_(style.decimalComma ? U',' : U'.') {}

    // The order matters: the font gives em_, the unit of the spacing, and Layout needs it together
    // with the ranges. What is drawn later covers what came before, so the grid lies under the
    // curves and the frame over them.
    void Draw() {
        p_.setRenderHint(QPainter::Antialiasing);
        p_.fillRect(QRectF(QPointF(0, 0), QSizeF(size_)), Qt::white);
        SetUpFont();
        FindRanges();
        Layout();
        DrawGrid();
        DrawCurves();
        DrawFrameAndTicks();
        DrawLegend();
    }

private:
    struct Entry {
        QString text;
        QPen pen;
    };

    void SetUpFont() {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(
            std::clamp(static_cast<int>(std::lround(std::min(size_.height(), size_.width()) / 36.0)), 9, 64));
        p_.setFont(font);
        em_ = font.pixelSize();
        lineWidth_ = std::max(1.0, em_ / 7.0);
    }

    // The ranges of the data: alpha across, R up from 0 to the highest value or 1/2.
    void FindRanges() {
        aMin_ = std::numeric_limits<double>::infinity();
        aMax_ = -aMin_;
        rMax_ = 0.5;
        for (const PlotData::Curves& curves : data_.Betas()) {
            for (const PlotData::Point& point : curves.points) {
                // Alpha counts even where the row failed, so a gap at either end of the curves
                // still has its place on the axis.
                aMin_ = std::min(aMin_, point.alpha);
                aMax_ = std::max(aMax_, point.alpha);
                if (std::isfinite(point.rms1)) rMax_ = std::max(rMax_, point.rms1);
                if (std::isfinite(point.rms2)) rMax_ = std::max(rMax_, point.rms2);
            }
        }
        // Also true without any point, when the limits are still infinite: the axis then runs from
        // -1 to 1. A single alpha of 3 gives 2 to 4. At() divides by the axis's length, which must
        // not be zero.
        if (!(aMin_ < aMax_)) {  // a single alpha: a unit either side
            const double middle = std::isfinite(aMin_) ? aMin_ : 0;
            aMin_ = middle - 1;
            aMax_ = middle + 1;
        }
    }

    // The legend, the frame, and the ticks that fit it: those of R first, as the width of their
    // labels decides the room across for those of alpha.
    void Layout() {
        const std::size_t count = data_.Betas().size();
        std::vector<Extended> betas;
        for (const PlotData::Curves& curves : data_.Betas()) betas.push_back(curves.beta);
        const std::vector<QString> betaLabels = BetaLabels(betas, mark_);
        for (std::size_t i = 0; i < count; ++i) {
            const QString& beta = betaLabels[i];
            // Curves of different betas can coincide (R1 at beta is R2 at beta + pi/2): each is
            // drawn narrower than the one before, so that both colours show.
            const double widen = count > 1 ? static_cast<double>(count - 1 - i) / static_cast<double>(count - 1) : 0;
            // With three betas widen is 1, 0.5 and 0, so the curves are 2.8, 2.1 and 1.4 times
            // lineWidth_ wide; a single beta gets 1.4.
            const double width = lineWidth_ * (1.4 + 1.4 * widen);
            QPen solid(kColours[i], width);
            QPen dashed = solid;
            // Dash lengths are counted in pen widths; these keep them the same on every curve.
            dashed.setDashPattern({4 * lineWidth_ * 1.6 / width, 2.5 * lineWidth_ * 1.6 / width});
            // DrawCurves finds its pens by position: entries 2i and 2i + 1 are R1 and R2 of beta
            // i. Any other entry must come after all of these, as the one for ½ does.
            legend_.push_back({QString::fromStdString(Text::tr("R1, β = %1")).arg(beta), solid});
            legend_.push_back({QString::fromStdString(Text::tr("R2, β = %1")).arg(beta), dashed});
        }
        legend_.push_back({QStringLiteral("R = ½"), HalfPen()});

        const QFontMetricsF metrics(p_.font(), p_.device());
        double legendText = 0;
        for (const Entry& entry : legend_) legendText = std::max(legendText, metrics.horizontalAdvance(entry.text));
        const double line = metrics.height();
        // The width is what DrawLegend uses: 0.6 em before the sample line, 2.2 for the line, 0.6
        // up to the text, and 0.4 left after the longest text. The box gets its place further
        // down, once plot_ is known.
        legendBox_ = QRectF(0, 0, em_ * 3.8 + legendText, line * (static_cast<double>(legend_.size()) + 0.6));
        const double top = line * 2.2;
        const double bottom = em_ * 0.5 + line * 2 + em_ * 1.2;
        const double height = size_.height() - top - bottom;
        // The extra 2% keeps the highest value off the frame's top edge: 0.5 asks for an axis up
        // to 0.51. Labels on this axis stand one above the other, so each takes up one line's
        // height, whatever its text.
        y_ = ChooseAxis(
            0, rMax_ * 1.02, {height, em_ * 0.5, em_ * 3, true}, [line](const QString&) { return line; }, mark_);

        double yLabels = 0;
        for (const QString& label : y_.labels) yLabels = std::max(yLabels, metrics.horizontalAdvance(label));
        // The last 0.8 em holds the tick (0.5) and the space between it and its label (0.3) that
        // DrawFrameAndTicks leaves; the line height before the labels is for the axis's name,
        // turned on its side.
        const double left = em_ * 0.6 + line + em_ * 0.5 + yLabels + em_ * 0.8;
        const double right = legendBox_.width() + em_ * 1.6;
        plot_ = QRectF(left, top, size_.width() - left - right, height);
        legendBox_.moveTopLeft(QPointF(plot_.right() + em_ * 1.0, plot_.top()));
        x_ = ChooseAxis(
            aMin_, aMax_, {plot_.width(), em_, em_ * 5, false},
            [&metrics](const QString& label) { return metrics.horizontalAdvance(label); }, mark_);
    }

    // Maps data to device coordinates, and so works only after Layout has set the axes and plot_.
    // Device y grows downwards, hence the subtraction: on an axis from 0 to 1 in a frame 400 high,
    // R = 0.25 lies 100 above the bottom.
    QPointF At(double alpha, double r) const {
        return {plot_.left() + (alpha - x_.min) / (x_.max - x_.min) * plot_.width(),
                plot_.bottom() - (r - y_.min) / (y_.max - y_.min) * plot_.height()};
    }

    // Shared by the line at ½ and its legend entry, so that the two look alike. The pattern is in
    // pen widths: a dash of 6 and a dot of 1, with gaps of 3.
    QPen HalfPen() const {
        QPen pen(QColor(0x55, 0x55, 0x55), lineWidth_);
        pen.setDashPattern({6, 3, 1, 3});
        return pen;
    }

    void DrawGrid() {
        p_.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), lineWidth_ * 0.8));
        for (const double tick : x_.ticks) p_.drawLine(At(tick, y_.min), At(tick, y_.max));
        for (const double tick : y_.ticks) p_.drawLine(At(x_.min, tick), At(x_.max, tick));
        p_.setPen(HalfPen());
        // Needs no range check, as rMax_ starts at 0.5 and only grows.
        p_.drawLine(At(x_.min, 0.5), At(x_.max, 0.5));
    }

    void DrawCurves() {
        p_.save();
        p_.setClipRect(plot_);
        for (std::size_t i = 0; i < data_.Betas().size(); ++i) {
            // A sorted copy, since ranges of alpha may be given in any order and unsorted points
            // would make the line run back across the plot. Equal alphas keep the order of their
            // rows.
            std::vector<PlotData::Point> points = data_.Betas()[i].points;
            std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.alpha < b.alpha; });
            for (const bool second : {false, true}) {
                QPainterPath path;
                bool drawing = false;
                for (const PlotData::Point& point : points) {
                    const double r = second ? point.rms2 : point.rms1;
                    if (!std::isfinite(r) || !std::isfinite(point.alpha)) {
                        drawing = false;  // a failed row leaves a gap
                        continue;
                    }
                    // Each run of finite points starts with moveTo: for the values 0.1, failed,
                    // 0.2, 0.3 the path moves to the first, moves again to 0.2 and draws one line
                    // from there to 0.3.
                    if (drawing)
                        path.lineTo(At(point.alpha, r));
                    else
                        path.moveTo(At(point.alpha, r));
                    drawing = true;
                }
                p_.strokePath(path, legend_[2 * i + (second ? 1 : 0)].pen);
            }
        }
        // Lifts the clipping to plot_, which would otherwise cut off the tick labels, the title
        // and the legend.
        p_.restore();
    }

    void DrawFrameAndTicks() {
        const QFontMetricsF metrics(p_.font(), p_.device());
        const double tick = em_ * 0.5;
        p_.setPen(QPen(Qt::black, lineWidth_));
        // A brush would fill the rectangle and hide the curves already drawn.
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(plot_);
        for (std::size_t i = 0; i < x_.ticks.size(); ++i) {
            const QPointF at = At(x_.ticks[i], y_.min);
            p_.drawLine(at, at + QPointF(0, tick));
            const QString& label = x_.labels[i];
            const double width = metrics.horizontalAdvance(label);
            p_.drawText(QPointF(at.x() - width / 2, at.y() + tick + metrics.ascent() + em_ * 0.2), label);
        }
        for (std::size_t i = 0; i < y_.ticks.size(); ++i) {
            const QPointF at = At(x_.min, y_.ticks[i]);
            p_.drawLine(at, at - QPointF(tick, 0));
            const QString& label = y_.labels[i];
            const double width = metrics.horizontalAdvance(label);
            // drawText takes the baseline, so the text is centred by moving down half of ascent
            // minus descent: with 12 and 4 the baseline is 4 below the tick, and the text reaches
            // 8 to either side.
            p_.drawText(
                QPointF(at.x() - tick - em_ * 0.3 - width, at.y() + metrics.ascent() / 2 - metrics.descent() / 2),
                label);
        }
        // The axes' names and the title.
        const QString alpha = QStringLiteral("α");
        p_.drawText(QPointF(plot_.center().x() - metrics.horizontalAdvance(alpha) / 2,
                            plot_.bottom() + tick + metrics.height() + em_ * 0.4 + metrics.ascent()),
                    alpha);
        const QString r = QStringLiteral("R1, R2");
        p_.save();
        // After the turn by -90 degrees text runs upwards, so it starts half its length below the
        // frame's centre.
        p_.translate(em_ * 0.6 + metrics.ascent(), plot_.center().y() + metrics.horizontalAdvance(r) / 2);
        p_.rotate(-90);
        p_.drawText(QPointF(0, 0), r);
        p_.restore();
        QFont bold = p_.font();
        bold.setBold(true);
        p_.setFont(bold);
        const QString title = QString::fromStdString(Text::tr("R1 and R2 against α"));
        const QFontMetricsF boldMetrics(bold, p_.device());
        p_.drawText(QPointF(plot_.center().x() - boldMetrics.horizontalAdvance(title) / 2, metrics.height() * 1.3),
                    title);
        // DrawLegend takes the painter's font, and Layout measured the legend's box with the
        // regular one.
        bold.setBold(false);
        p_.setFont(bold);
    }

    // The offsets here must agree with the size that Layout gave legendBox_, or the texts would
    // run out of the box.
    void DrawLegend() {
        const QFontMetricsF metrics(p_.font(), p_.device());
        p_.setPen(QPen(QColor(0x99, 0x99, 0x99), lineWidth_ * 0.8));
        p_.setBrush(Qt::white);
        p_.drawRect(legendBox_);
        double y = legendBox_.top() + metrics.height() * 0.3;
        for (const Entry& entry : legend_) {
            const double middle = y + metrics.height() / 2;
            const double x = legendBox_.left() + em_ * 0.6;
            p_.setPen(entry.pen);
            p_.drawLine(QPointF(x, middle), QPointF(x + em_ * 2.2, middle));
            p_.setPen(Qt::black);
            p_.drawText(QPointF(x + em_ * 2.8, middle + metrics.ascent() / 2 - metrics.descent() / 2), entry.text);
            y += metrics.height();
        }
    }

    QPainter& p_;
    const PlotData& data_;
    QSize size_;
    char32_t mark_;
    // The font's size in pixels. Margins, ticks and gaps are multiples of it, so they grow with
    // the plot.
    double em_ = 12;
    double lineWidth_ = 1;
    double aMin_ = 0;
    double aMax_ = 1;
    double rMax_ = 0.5;
    Axis x_;
    Axis y_;
    QRectF plot_;
    QRectF legendBox_;
    // Filled by Layout, and read by DrawCurves for its pens as well as by DrawLegend.
    std::vector<Entry> legend_;
};

}  // namespace

// Compares the last four bytes without regard to case, so "a.PNG" is Png. A shorter name is taken
// whole and matches nothing.
std::optional<PlotFormat> PlotFormatOf(std::string_view path) {
    // The ending is ASCII, whatever bytes the rest of the name is.
    std::string ending(path.substr(path.size() - std::min<std::size_t>(path.size(), 4)));
    // std::tolower is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII.
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".svg") return PlotFormat::Svg;
    if (ending == ".png") return PlotFormat::Png;
    if (ending == ".pdf") return PlotFormat::Pdf;
    return std::nullopt;
}

// Throws UsageError when all the values are equal as doubles, even if they differ in the wider
// type, since the axis would have no length. There must be at least one range, as the message
// reads the first one, and no range may be empty, as Count() - 1 would wrap around.
void CheckPlotAlphas(const std::vector<ValueRange>& alphas) {
    // A range's values run from its first to its last; the plot has them as doubles.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const ValueRange& range : alphas) {
        for (const std::uint64_t i : {std::uint64_t{0}, range.Count() - 1}) {
            low = std::min(low, static_cast<double>(range.At(i)));
            high = std::max(high, static_cast<double>(range.At(i)));
        }
    }
    if (!(low < high)) {
        throw UsageError{Fill(Text::tr("--plot needs different values of α, and every α here is %1"),
                              {FormatShortest(alphas.front().At(0), U'.')})};
    }
}

// Rows must arrive block by block, as each point joins the latest group. An unreadable row leaves
// no point at all, while a failed one keeps its alpha and makes a gap in the curves.
void PlotData::Add(const Row& row) {
    if (!row.unreadable.empty()) return;
    if (row.startsBlock || betas_.empty()) betas_.push_back({row.beta, {}});
    betas_.back().points.push_back({static_cast<double>(row.alpha), row.failed ? kNaN : static_cast<double>(row.rms1),
                                    row.failed ? kNaN : static_cast<double>(row.rms2)});
}

// The plot appears under its name only when WritePlot calls Finish() on this output. Throws
// FileError.
std::unique_ptr<Output> OpenPlotFile(const std::string& path) {
    return FileOutput(path);
}

namespace {

// Qt's own notes (a missing XDG_RUNTIME_DIR under the display-less platform) are no business of
// the user's; its errors are.
void ReportQtErrorsOnly(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    const QByteArray line = "kvadrel-tab: " + message.toUtf8() + '\n';
    // The result is dropped because a failure to write to standard error has nowhere to be
    // reported.
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
}

// Fonts need Qt Gui, on the platform that needs no display.
void StartQtGui() {
    // Later calls find the application and return. The first one must install the handler and set
    // the platform before it makes the application, whose constructor picks the platform and may
    // already send messages.
    if (QCoreApplication::instance() != nullptr) return;
    qInstallMessageHandler(ReportQtErrorsOnly);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are
    // static, and the application itself is not deleted.
    static int argc = 1;
    static char name[] = "kvadrel-tab";
    static char* argv[] = {name, nullptr};
    [[maybe_unused]] static const QGuiApplication* const application = new QGuiApplication(argc, argv);
}

}  // namespace

// In memory first: QSvgGenerator does not report a failed write, and a plot cut short by a
// full disk must not be kept.
void WritePlot(Output& file, PlotFormat format, const PlotData& data, const PlotStyle& style) {
    // Must come before any drawing, as Painter measures and draws text.
    StartQtGui();
    const QSize size(style.size.width, style.size.height);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QString title = QString::fromStdString(Text::tr("R1 and R2 against α"));
    const QString creator = QStringLiteral("kvadrel-tab " KVADREL_VERSION);
    bool drawn = false;
    switch (format) {
        case PlotFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setResolution(96);
            svg.setTitle(title);
            svg.setDescription(creator);
            QPainter painter;
            if ((drawn = painter.begin(&svg))) Painter(painter, data, style).Draw();
            // end() stands first so that it runs even when begin() failed; it completes the SVG in
            // the buffer while the generator still exists.
            drawn = painter.end() && drawn;
            break;
        }
        case PlotFormat::Png: {
            // The pixels start uninitialised; Draw fills the whole area with white first.
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            QPainter painter;
            if ((drawn = painter.begin(&image))) Painter(painter, data, style).Draw();
            // Encoding waits until the painter has ended, and is skipped when drawing failed.
            drawn = painter.end() && drawn && image.save(&buffer, "PNG");
            break;
        }
        case PlotFormat::Pdf: {
            QPdfWriter pdf(&buffer);
            pdf.setCreator(creator);
            pdf.setTitle(title);
            pdf.setResolution(72);  // one unit a point
            pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
            // Without margins the painter's origin is the page's corner, so the same coordinates
            // serve as for the other formats: 800x500 fills a page of 800 by 500 points.
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            QPainter painter;
            if ((drawn = painter.begin(&pdf))) Painter(painter, data, style).Draw();
            drawn = painter.end() && drawn;
            break;
        }
    }
    // Checked before the first Write, so a failed drawing sends nothing to the file.
    if (!drawn) throw FileError{Fill(Text::tr("cannot write %1: %2"), {file.Name(), Text::tr("drawing failed")})};
    const QByteArray& bytes = buffer.data();
    // Finish() runs only after a complete write. A closed reader counts as a failure here too, and
    // either way the file is not made final.
    if (file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) !=
            Output::Result::Written ||
        !file.Finish()) {
        throw FileError{file.ErrorText()};
    }
}

}  // namespace kvadrel::tab
