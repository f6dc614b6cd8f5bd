// SPDX-License-Identifier: MIT
#include "pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kvadrel/picture_scales.h"

namespace kvadrel::app {

namespace {

// The decoder named by the file's suffix alone: left to find one, Qt loads every image plugin and
// asks each whether it reads the file, even a PNG, which it decodes itself.
QPixmap Decoded(const QString& path) {
    if (QStringList& decoded = DecodedPictureFiles(); !decoded.contains(path)) decoded.push_back(path);
    const QString key = QStringLiteral("kvadrel:") + path;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    QImageReader reader(path, path.endsWith(QLatin1String(".png")) ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    pixmap = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

frontend::Rgb RgbOf(QColor colour) {
    return {std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())};
}

// Drawn black on white, a picture is shown as it is where the edit boxes are so too.
QPixmap InThemeColours(const QPixmap& picture) {
    const QPalette palette = QApplication::palette("QLineEdit");
    const frontend::Rgb text = RgbOf(palette.color(QPalette::Active, QPalette::Text));
    const frontend::Rgb base = RgbOf(palette.color(QPalette::Active, QPalette::Base));
    if (text == frontend::Rgb{0, 0, 0} && base == frontend::Rgb{255, 255, 255}) return picture;
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const frontend::Rgb shown = frontend::InThemeColours(RgbOf(QColor::fromRgb(line[x])), text, base);
            line[x] = qRgba(shown.red, shown.green, shown.blue, qAlpha(line[x]));
        }
    }
    QPixmap tinted = QPixmap::fromImage(image);
    tinted.setDevicePixelRatio(picture.devicePixelRatio());
    return tinted;
}

// Qt's own engine decodes every file as it is added: at start-up that was each picture at every
// scale and each icon at every size. These decode a file when it is first asked for.
class FilesIconEngine : public QIconEngine {
public:
    struct File {
        QString path;
        QIcon::Mode mode;
        std::optional<QPixmap> decoded;
    };

    // inThemeColours: the pictures, not the icons.
    FilesIconEngine(bool keepDecoded, bool inThemeColours) : keep_(keepDecoded), inThemeColours_(inThemeColours) {}

    bool isNull() override { return false; }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1).size();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }

    // The file chosen for the size and the pixel ratio, scaled down where it is larger.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/, qreal scale) override {
        // Only the disabled state may have files of its own; the others are drawn from the normal ones.
        File* file = Choose(size, scale, mode == QIcon::Disabled ? QIcon::Disabled : QIcon::Normal);
        if (!file && mode == QIcon::Disabled) file = Choose(size, scale, QIcon::Normal);
        if (!file) return {};
        QPixmap pixmap = file->decoded ? *file->decoded : Decoded(file->path);
        if (!file->decoded && inThemeColours_) pixmap = InThemeColours(pixmap);
        if (keep_) file->decoded = pixmap;
        if (pixmap.width() > size.width() || pixmap.height() > size.height()) {
            pixmap = pixmap.scaled(pixmap.size().scaled(size, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        }
        if (file->mode != mode && mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

protected:
    virtual File* Choose(const QSize& size, qreal scale, QIcon::Mode mode) = 0;

private:
    bool keep_;
    bool inThemeColours_;
};

// One file per display scale: the one for the pixel ratio, by the rule both windows pick by.
class ScalesEngine : public FilesIconEngine {
public:
    // normal, disabled: a file per scale, or none.
    ScalesEngine(std::vector<File> normal, std::vector<File> disabled)
        : FilesIconEngine(true, true), normal_(std::move(normal)), disabled_(std::move(disabled)) {}

    QIconEngine* clone() const override { return new ScalesEngine(*this); }
    QString key() const override { return QStringLiteral("kvadrel_scales"); }

protected:
    File* Choose(const QSize& /*size*/, qreal scale, QIcon::Mode mode) override {
        std::vector<File>& files = mode == QIcon::Disabled ? disabled_ : normal_;
        if (files.empty()) return nullptr;
        return &files[frontend::PictureScaleFor(qRound(scale * frontend::kPictureDesignDpi))];
    }

private:
    std::vector<File> normal_;
    std::vector<File> disabled_;
};

// One file per size: the smallest at or above the size asked for, else the largest. Not kept once
// decoded: the window system takes each size once, and kept they would all stay in memory.
class SizesEngine : public FilesIconEngine {
public:
    explicit SizesEngine(std::vector<std::pair<int, File>> files)
        : FilesIconEngine(false, false), files_(std::move(files)) {}

    QIconEngine* clone() const override { return new SizesEngine(*this); }
    QString key() const override { return QStringLiteral("kvadrel_sizes"); }

    // What the window system is given: a window's icon as title bars, task bars and window
    // switchers show it, up to 64 pixels at 100 %, each taken at the screen's pixel ratio. The
    // launchers' larger ones are the installed icons; given here, 128 and 256 pixels were most of
    // the memory and the time the icons took at start-up.
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        QList<QSize> sizes;
        for (const auto& [side, file] : files_) {
            if (side <= kLargestShown) sizes.push_back(QSize(side, side));
        }
        return sizes;
    }

protected:
    File* Choose(const QSize& size, qreal /*scale*/, QIcon::Mode mode) override {
        if (mode != QIcon::Normal) return nullptr;
        const int side = std::max(size.width(), size.height());
        for (auto& [fileSide, file] : files_) {
            if (fileSide >= side) return &file;
        }
        return files_.empty() ? nullptr : &files_.back().second;
    }

private:
    static constexpr int kLargestShown = 64;
    std::vector<std::pair<int, File>> files_;  // by size, smallest first
};

}  // namespace

QIcon DrawnForEveryScale(const QString& name, const QString& extension, const QString& disabledName) {
    const auto files = [&extension](const QString& picture, QIcon::Mode mode) {
        std::vector<FilesIconEngine::File> each;
        if (picture.isEmpty()) return each;
        each.reserve(frontend::kPictureScales.size());
        for (const frontend::PictureScale& scale : frontend::kPictureScales) {
            each.push_back(
                {QStringLiteral(":/kvadrel/%1%2.%3")
                     .arg(picture, QString::fromUtf8(scale.fileSuffix.data(), qsizetype(scale.fileSuffix.size())),
                          extension),
                 mode, std::nullopt});
        }
        return each;
    };
    return QIcon(new ScalesEngine(files(name, QIcon::Normal), files(disabledName, QIcon::Disabled)));
}

QIcon IconOfEverySize(const QString& name) {
    std::vector<std::pair<int, FilesIconEngine::File>> files;
    files.reserve(frontend::kIconSizes.size());
    for (const int size : frontend::kIconSizes) {
        files.push_back({size,
                         {size == 32 ? QStringLiteral(":/kvadrel/%1.png").arg(name)
                                     : QStringLiteral(":/kvadrel/%1-%2.png").arg(name).arg(size),
                          QIcon::Normal, std::nullopt}});
    }
    return QIcon(new SizesEngine(std::move(files)));
}

QStringList& DecodedPictureFiles() {
    static QStringList files;
    return files;
}

}  // namespace kvadrel::app
