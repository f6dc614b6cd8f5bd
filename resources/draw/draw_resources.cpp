// Draws Kvadrel's pictures: the two formula pictures, the close-button glyph and the two icons
// (as PNG and as Windows ICO).
// The results are committed, so that building the program needs no fonts for typesetting;
// run `make resources` after changing a drawing.
//
//   kvadrel_draw_resources <output folder>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstdio>

namespace {

// The sixteen colours of the classic 4-bit palette; the icons use nothing else.
const QVector<QRgb> kPalette16 = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

bool Save(const QImage& image, const QString& path, const char* format, int quality = -1) {
    QImageWriter writer(path, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// ---- formulas -------------------------------------------------------------------------------

QFont SerifFont(qreal pixels, bool italic = false) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(qRound(pixels));
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Draws text runs left to right on one baseline; returns the x after the last one.
class Line {
public:
    Line(QPainter& painter, qreal x, qreal baseline) : painter_(painter), x_(x), baseline_(baseline) {}

    Line& Text(const QString& text, const QFont& font, qreal raise = 0) {
        painter_.setFont(font);
        painter_.drawText(QPointF(x_, baseline_ - raise), text);
        x_ += QFontMetricsF(font).horizontalAdvance(text);
        return *this;
    }
    Line& Space(qreal pixels) {
        x_ += pixels;
        return *this;
    }
    qreal X() const { return x_; }

private:
    QPainter& painter_;
    qreal x_;
    qreal baseline_;
};

// An integral sign as a stroke filling the box: a text glyph is too small at these sizes.
void StrokeIntegral(QPainter& p, const QRectF& box, qreal penWidth) {
    const auto at = [&box](qreal fx, qreal fy) {
        return QPointF(box.left() + fx * box.width(), box.top() + fy * box.height());
    };
    QPainterPath path;
    path.moveTo(at(0, 0.91));
    path.cubicTo(at(0.13, 1.0), at(0.39, 0.985), at(0.435, 0.8));
    path.lineTo(at(0.565, 0.2));
    path.cubicTo(at(0.61, 0.015), at(0.87, 0), at(1, 0.09));
    p.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// sqrt( 1/(2pi) * integral_0^{2pi} cos^2(x) S^2(alpha sin(x) + beta) dx ), S being sin or cos.
QImage DrawFormula(const QString& inner) {
    QImage image(201, 41, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(Qt::black, 1));

    const qreal baseline = 26;
    const QFont body = SerifFont(13);
    const QFont italic = SerifFont(13, true);
    const QFont small = SerifFont(9);
    const QFont smallItalic = SerifFont(9, true);

    // the fraction 1 / (2 pi)
    const qreal fracLeft = 11;
    Line(p, fracLeft + 3.5, baseline - 7).Text(QStringLiteral("1"), small);
    Line(p, fracLeft, baseline + 6).Text(QStringLiteral("2"), small).Text(QStringLiteral("π"), smallItalic);
    p.drawLine(QPointF(fracLeft - 0.5, baseline - 4.5), QPointF(fracLeft + 11.5, baseline - 4.5));

    // the integral sign, drawn as a stroke: a text glyph is too small at this size
    const qreal ix = fracLeft + 17;
    StrokeIntegral(p, QRectF(ix - 3, 4.5, 11.5, 33), 1.3);
    p.setPen(QPen(Qt::black, 1));
    Line(p, ix + 7, 14).Text(QStringLiteral("2"), small).Text(QStringLiteral("π"), smallItalic);
    Line(p, ix + 4.5, 39).Text(QStringLiteral("0"), small);

    // the integrand
    Line line(p, ix + 19, baseline);
    line.Text(QStringLiteral("cos"), body)
        .Text(QStringLiteral("2"), small, 5)
        .Text(QStringLiteral("("), body)
        .Text(QStringLiteral("x"), italic)
        .Text(QStringLiteral(")"), body)
        .Space(2.5)
        .Text(inner, body)
        .Text(QStringLiteral("2"), small, 5)
        .Text(QStringLiteral("("), body)
        .Text(QStringLiteral("α"), italic)
        .Space(1.5)
        .Text(QStringLiteral("sin("), body)
        .Text(QStringLiteral("x"), italic)
        .Text(QStringLiteral(")"), body)
        .Space(1)
        .Text(QStringLiteral("+"), body)
        .Space(1)
        .Text(QStringLiteral("β"), italic)
        .Text(QStringLiteral(")"), body)
        .Space(2)
        .Text(QStringLiteral("d"), body)
        .Text(QStringLiteral("x"), italic);
    const qreal right = std::min<qreal>(line.X() + 1.5, image.width() - 1);

    // the radical over everything
    QPolygonF radical;
    radical << QPointF(1, baseline - 2) << QPointF(3.5, baseline - 4.5) << QPointF(7, baseline + 10) << QPointF(10.5, 2)
            << QPointF(right, 2);
    p.setPen(QPen(Qt::black, 1.1));
    p.drawPolyline(radical);
    p.end();
    return image;
}

// ---- the close glyph: an open door under a green sign ------------------------------------------

QImage DrawCloseGlyph(bool enabled) {
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QColor frame = enabled ? QColor(0, 0, 0) : QColor(128, 128, 128);
    const QColor sign = enabled ? QColor(0, 160, 0) : QColor(160, 160, 160);
    const QColor signText = enabled ? QColor(255, 255, 255) : QColor(224, 224, 224);
    const QColor opening = enabled ? QColor(255, 255, 128) : QColor(224, 224, 224);
    const QColor door = enabled ? QColor(128, 64, 0) : QColor(176, 176, 176);

    // the sign above the door
    p.fillRect(QRect(3, 0, 12, 4), sign);
    p.setPen(signText);
    p.drawLine(5, 2, 12, 2);
    // the door frame and the light through the opening
    p.fillRect(QRect(4, 6, 9, 12), opening);
    p.setPen(frame);
    p.drawRect(QRect(3, 5, 10, 12));
    // the door, swung open towards the viewer
    QPolygon leaf;
    leaf << QPoint(4, 6) << QPoint(9, 8) << QPoint(9, 17) << QPoint(4, 17);
    p.setBrush(door);
    p.drawPolygon(leaf);
    p.setPen(enabled ? QColor(255, 255, 0) : QColor(224, 224, 224));
    p.drawPoint(8, 12);  // the handle
    // an arrow: out through the door
    p.setPen(QPen(frame, 1));
    p.drawLine(12, 11, 17, 11);
    p.drawLine(15, 9, 17, 11);
    p.drawLine(15, 13, 17, 11);
    p.end();
    return image;
}

// ---- icons ---------------------------------------------------------------------------------------

QImage IconBase() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setPen(QColor(0, 0, 0));
    p.drawRect(0, 0, 31, 31);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(1, 1, 29, 29);
    p.end();
    return image;
}

QImage To16Colours(const QImage& image) {
    return image.convertToFormat(QImage::Format_Indexed8, kPalette16, Qt::ThresholdDither | Qt::AvoidDither);
}

QImage DrawWindowIcon() {
    QImage image = IconBase();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    StrokeIntegral(p, QRectF(9, 4, 14, 24), 2.2);
    p.end();
    return To16Colours(image);
}

// The program's own icon carries its file name; "kvadrel" has no extension, so it is split
// over the two lines.
QImage DrawProgramIcon() {
    QImage image = IconBase();
    QPainter p(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(2, 3, 28, 13), Qt::AlignCenter, QStringLiteral("kvad"));
    p.drawText(QRect(2, 16, 28, 13), Qt::AlignCenter, QStringLiteral("rel"));
    p.end();
    return To16Colours(image);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    bool ok = true;
    // Baseline grey-scale JPEGs, one 8-bit component; high quality keeps the thin strokes clean.
    ok &= Save(DrawFormula(QStringLiteral("sin")), out + QStringLiteral("formula_rms1.jpg"), "jpeg", 95);
    ok &= Save(DrawFormula(QStringLiteral("cos")), out + QStringLiteral("formula_rms2.jpg"), "jpeg", 95);
    ok &= Save(DrawCloseGlyph(true), out + QStringLiteral("close.png"), "png");
    ok &= Save(DrawCloseGlyph(false), out + QStringLiteral("close_disabled.png"), "png");
    // Each icon twice from the one drawing: PNG for the Qt window and the desktop, ICO for Windows.
    const QImage windowIcon = DrawWindowIcon();
    const QImage programIcon = DrawProgramIcon();
    ok &= Save(windowIcon, out + QStringLiteral("window_icon.png"), "png");
    ok &= Save(programIcon, out + QStringLiteral("kvadrel.png"), "png");
    ok &= Save(windowIcon, out + QStringLiteral("window_icon.ico"), "ico");
    ok &= Save(programIcon, out + QStringLiteral("kvadrel.ico"), "ico");
    return ok ? 0 : 1;
}
