// SPDX-License-Identifier: MIT
// Draws Kvadrel's pictures: the two formula pictures and the close-button glyph at 100 % and at
// every larger display scale the windows pick from, and the two icons at every size (as PNG, SVG
// and Windows ICO).
// The results are committed, so that building the program needs no fonts for typesetting;
// run `make resources` after changing a drawing.
//
//   kvadrel_draw_resources <output folder>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QString>
#include <QTransform>
#include <QVector>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kvadrel/picture_scales.h"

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

// An integral sign's stroke, filling the box.
QPainterPath IntegralPath(const QRectF& box) {
    const auto at = [&box](qreal fx, qreal fy) {
        return QPointF(box.left() + fx * box.width(), box.top() + fy * box.height());
    };
    QPainterPath path;
    path.moveTo(at(0, 0.91));
    path.cubicTo(at(0.13, 1.0), at(0.39, 0.985), at(0.435, 0.8));
    path.lineTo(at(0.565, 0.2));
    path.cubicTo(at(0.61, 0.015), at(0.87, 0), at(1, 0.09));
    return path;
}

// An integral sign as a stroke filling the box: a text glyph is too small at these sizes.
void StrokeIntegral(QPainter& p, const QRectF& box, qreal penWidth) {
    p.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(IntegralPath(box));
}

// sqrt( 1/(2pi) * integral_0^{2pi} cos^2(x) S^2(alpha sin(x) + beta) dx ), S being sin or cos.
// Drawn in the 201 x 41 of 100 %; at a larger scale the painter scales the same strokes and
// glyph outlines, so that nothing is resampled.
QImage DrawFormula(const QString& inner, int percent) {
    QImage image(kvadrel::frontend::ScaledLength(201, percent), kvadrel::frontend::ScaledLength(41, percent),
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(percent / 100.0, percent / 100.0);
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
    const qreal right = std::min<qreal>(line.X() + 1.5, 200);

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

// Drawn on the 18 x 18 pixel grid of 100 %, where it is pixel art. At a larger scale the same
// shapes are scaled and smoothed; a line then runs through the middle of its grid pixels, as it
// does at 100 %, rather than along their edges.
QImage DrawCloseGlyph(bool enabled, int percent) {
    const int side = kvadrel::frontend::ScaledLength(18, percent);
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const bool scaled = percent != 100;
    if (scaled) {
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 18.0, side / 18.0);
    }
    const QPointF line = scaled ? QPointF(0.5, 0.5) : QPointF(0, 0);
    const QColor frame = enabled ? QColor(0, 0, 0) : QColor(128, 128, 128);
    const QColor sign = enabled ? QColor(0, 160, 0) : QColor(160, 160, 160);
    const QColor signText = enabled ? QColor(255, 255, 255) : QColor(224, 224, 224);
    const QColor opening = enabled ? QColor(255, 255, 128) : QColor(224, 224, 224);
    const QColor door = enabled ? QColor(128, 64, 0) : QColor(176, 176, 176);

    // the sign above the door
    p.fillRect(QRect(3, 0, 12, 4), sign);
    p.setPen(QPen(signText, 1, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(5, 2) + line, QPointF(12, 2) + line);
    // the door frame and the light through the opening
    p.fillRect(QRect(4, 6, 9, 12), opening);
    p.setPen(frame);
    p.drawRect(QRectF(3, 5, 10, 12).translated(line));
    // the door, swung open towards the viewer
    QPolygonF leaf;
    leaf << QPointF(4, 6) << QPointF(9, 8) << QPointF(9, 17) << QPointF(4, 17);
    p.setBrush(door);
    p.drawPolygon(leaf.translated(line));
    p.setPen(enabled ? QColor(255, 255, 0) : QColor(224, 224, 224));
    p.drawPoint(QPointF(8, 12) + line);  // the handle
    // an arrow: out through the door
    p.setPen(QPen(frame, 1));
    p.drawLine(QPointF(12, 11) + line, QPointF(17, 11) + line);
    p.drawLine(QPointF(15, 9) + line, QPointF(17, 11) + line);
    p.drawLine(QPointF(15, 13) + line, QPointF(17, 11) + line);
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

// ---- the icons at every other size ----------------------------------------------------------------

// The same two pictures in full colour, as shapes on the 32 x 32 grid of the 16-colour ones, so
// that one drawing gives every PNG and the SVG. Frames are whole pixels at every size. At 16 and
// 24 px the program's name cannot be read: a "K" stands for it.
struct Shape {
    QPainterPath path;
    QColor fill;            // or invalid: stroked only
    QColor stroke;          // or invalid: filled only
    qreal strokeWidth = 0;  // in grid units
};
using Drawing = std::vector<Shape>;

enum class Icon { Window, Program };

constexpr qreal kGrid = 32;

// The glyphs' outlines of a text, centred on the point.
QPainterPath CentredText(const QString& text, qreal pixels, QPointF centre) {
    // Outlines taken at a large size and scaled down are free of any hinting for a small one.
    constexpr qreal kOversize = 64;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qRound(pixels * kOversize));
    font.setBold(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    path = QTransform::fromScale(1 / kOversize, 1 / kOversize).map(path);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text) / kOversize;
    const qreal ascent = metrics.ascent() / kOversize;
    const qreal descent = metrics.descent() / kOversize;
    return path.translated(centre.x() - width / 2, centre.y() + (ascent - descent) / 2);
}

Drawing IconDrawing(Icon icon, int size) {
    const qreal pixel = kGrid / size;
    const bool small = size < 32;
    Drawing drawing;
    QPainterPath square;
    square.addRect(0, 0, kGrid, kGrid);
    drawing.push_back({square, QColor(192, 192, 192), {}, 0});
    // The dark frame and, inside it, a grey line: one pixel at 32, as many as round to the same
    // share at a larger size; the grey line left out at the small ones.
    const qreal line = std::max(1, qRound(size / kGrid)) * pixel;
    const auto ring = [&](int fromOutside, const QColor& colour) {
        QPainterPath path;
        const qreal inset = line * (fromOutside + 0.5);
        path.addRect(QRectF(inset, inset, kGrid - 2 * inset, kGrid - 2 * inset));
        drawing.push_back({path, {}, colour, line});
    };
    ring(0, QColor(0, 0, 0));
    if (!small) ring(1, QColor(128, 128, 128));

    if (icon == Icon::Window) {
        drawing.push_back({IntegralPath(QRectF(9, 4, 14, 24)), {}, QColor(0, 0, 0), std::max(2.2, 1.5 * pixel)});
    } else if (small) {
        drawing.push_back({CentredText(QStringLiteral("K"), 22, QPointF(16, 16)), QColor(0, 0, 0), {}, 0});
    } else {
        drawing.push_back({CentredText(QStringLiteral("kvad"), 11, QPointF(16, 9.5)), QColor(0, 0, 0), {}, 0});
        drawing.push_back({CentredText(QStringLiteral("rel"), 11, QPointF(16, 22.5)), QColor(0, 0, 0), {}, 0});
    }
    return drawing;
}

QImage Render(const Drawing& drawing, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);
    for (const Shape& shape : drawing) {
        p.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
        p.setPen(shape.stroke.isValid() ? QPen(shape.stroke, shape.strokeWidth, Qt::SolidLine, Qt::RoundCap)
                                        : QPen(Qt::NoPen));
        p.drawPath(shape.path);
    }
    p.end();
    return image;
}

QString SvgNumber(qreal value) {
    return QString::number(value, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QByteArray Svg(const Drawing& drawing) {
    QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">\n");
    for (const Shape& shape : drawing) {
        QString data;
        for (int i = 0; i < shape.path.elementCount(); ++i) {
            const QPainterPath::Element e = shape.path.elementAt(i);
            const QString point = SvgNumber(e.x) + QLatin1Char(',') + SvgNumber(e.y);
            switch (e.type) {
                case QPainterPath::MoveToElement:
                    data += QStringLiteral("M") + point;
                    break;
                case QPainterPath::LineToElement:
                    data += QStringLiteral("L") + point;
                    break;
                case QPainterPath::CurveToElement:
                    data += QStringLiteral("C") + point;
                    break;
                case QPainterPath::CurveToDataElement:
                    data += QLatin1Char(' ') + point;
                    break;
            }
        }
        const auto colour = [](const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("none"); };
        svg += QStringLiteral("  <path d=\"%1\" fill=\"%2\"").arg(data, colour(shape.fill));
        if (shape.fill.isValid()) {
            svg += QStringLiteral(" fill-rule=\"%1\"")
                       .arg(shape.path.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero")
                                                                     : QStringLiteral("evenodd"));
        }
        if (shape.stroke.isValid()) {
            svg += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\"")
                       .arg(colour(shape.stroke), SvgNumber(shape.strokeWidth));
        }
        svg += QStringLiteral("/>\n");
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

// ---- Windows icon files with every size ------------------------------------------------------------

void PutLittleEndian(QByteArray& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct IconEntry {
    int size;
    int colourCount;  // 0: more than 256
    int bitCount;
    QByteArray data;
};

// A 32-bit image with its (all clear) mask, as a BMP without its file header: what every Windows
// reads. The rows bottom-up, as a BMP has them.
IconEntry BitmapEntry(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    QByteArray data;
    const int maskRow = (size + 31) / 32 * 4;
    PutLittleEndian(data, 40, 4);
    PutLittleEndian(data, static_cast<std::uint32_t>(size), 4);
    PutLittleEndian(data, static_cast<std::uint32_t>(2 * size), 4);  // the image, then its mask
    PutLittleEndian(data, 1, 2);
    PutLittleEndian(data, 32, 2);
    PutLittleEndian(data, 0, 4);
    PutLittleEndian(data, static_cast<std::uint32_t>(size * size * 4 + maskRow * size), 4);
    PutLittleEndian(data, 0, 16);
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) PutLittleEndian(data, row[x], 4);  // B, G, R, A
    }
    data.append(QByteArray(qsizetype(maskRow) * size, '\0'));
    return {size, 0, 32, data};
}

// The 256 px image as PNG, as Windows since Vista reads it: a BMP would be 16 times larger.
IconEntry PngEntry(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return {image.width(), 0, 32, data};
}

// The 16-colour image exactly as Qt's ICO writer writes it alone, which is the picture as it
// always was.
IconEntry SixteenColourEntry(const QImage& image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "ico").write(image);
    const auto byte = [&file](int at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at])); };
    const auto word = [&byte](int at) { return byte(at) | byte(at + 1) << 8; };
    const auto dword = [&word](int at) { return word(at) | word(at + 2) << 16; };
    // ICONDIR (6 bytes), then its one ICONDIRENTRY.
    return {image.width(), static_cast<int>(byte(8)), static_cast<int>(word(12)),
            file.mid(static_cast<qsizetype>(dword(18)), static_cast<qsizetype>(dword(14)))};
}

QByteArray IconFile(const std::vector<IconEntry>& entries) {
    QByteArray file;
    PutLittleEndian(file, 0, 2);
    PutLittleEndian(file, 1, 2);  // an icon, not a cursor
    PutLittleEndian(file, static_cast<std::uint32_t>(entries.size()), 2);
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const IconEntry& entry : entries) {
        PutLittleEndian(file, static_cast<std::uint32_t>(entry.size % 256), 1);  // 0 means 256
        PutLittleEndian(file, static_cast<std::uint32_t>(entry.size % 256), 1);
        PutLittleEndian(file, static_cast<std::uint32_t>(entry.colourCount), 1);
        PutLittleEndian(file, 0, 1);
        PutLittleEndian(file, 1, 2);
        PutLittleEndian(file, static_cast<std::uint32_t>(entry.bitCount), 2);
        PutLittleEndian(file, static_cast<std::uint32_t>(entry.data.size()), 4);
        PutLittleEndian(file, offset, 4);
        offset += static_cast<std::uint32_t>(entry.data.size());
    }
    for (const IconEntry& entry : entries) file += entry.data;
    return file;
}

bool SaveBytes(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// The sizes a Windows icon file holds: the icon sizes at 100 % to 200 %, and Explorer's largest.
constexpr int kWindowsIconSizes[] = {16, 24, 32, 48, 64, 256};

// name-<size>.png for every size, name.svg, and name.ico with the Windows sizes.
bool SaveIcon(Icon icon, const QImage& sixteenColours, const QString& out, const QString& name) {
    bool ok = Save(sixteenColours, out + name + QStringLiteral(".png"), "png");
    for (const int size : kvadrel::frontend::kIconSizes) {
        if (size == 32) continue;  // the 16-colour picture
        ok &= Save(Render(IconDrawing(icon, size), size), out + name + QStringLiteral("-%1.png").arg(size), "png");
    }
    ok &= SaveBytes(Svg(IconDrawing(icon, 256)), out + name + QStringLiteral(".svg"));
    std::vector<IconEntry> entries;
    for (const int size : kWindowsIconSizes) {
        if (size == 32) {
            entries.push_back(SixteenColourEntry(sixteenColours));
        } else {
            const QImage image = Render(IconDrawing(icon, size), size);
            entries.push_back(size >= 256 ? PngEntry(image) : BitmapEntry(image));
        }
    }
    return ok && SaveBytes(IconFile(entries), out + name + QStringLiteral(".ico"));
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
    for (const kvadrel::frontend::PictureScale& scale : kvadrel::frontend::kPictureScales) {
        const QString suffix = QString::fromUtf8(scale.fileSuffix.data(), qsizetype(scale.fileSuffix.size()));
        // Baseline grey-scale JPEGs, one 8-bit component; high quality keeps the thin strokes clean.
        ok &= Save(DrawFormula(QStringLiteral("sin"), scale.percent),
                   out + QStringLiteral("formula_rms1%1.jpg").arg(suffix), "jpeg", 95);
        ok &= Save(DrawFormula(QStringLiteral("cos"), scale.percent),
                   out + QStringLiteral("formula_rms2%1.jpg").arg(suffix), "jpeg", 95);
        ok &= Save(DrawCloseGlyph(true, scale.percent), out + QStringLiteral("close%1.png").arg(suffix), "png");
        ok &=
            Save(DrawCloseGlyph(false, scale.percent), out + QStringLiteral("close_disabled%1.png").arg(suffix), "png");
    }
    // Each icon from one drawing: PNG for the Qt window and the desktop, SVG for the desktop, ICO
    // for Windows.
    ok &= SaveIcon(Icon::Window, DrawWindowIcon(), out, QStringLiteral("window_icon"));
    ok &= SaveIcon(Icon::Program, DrawProgramIcon(), out, QStringLiteral("kvadrel"));
    return ok ? 0 : 1;
}
