// SPDX-License-Identifier: MIT
// The plot's PNG on Windows, drawn by GDI+, which every Windows since XP has: no Qt there.
#include <windows.h>
// GDI+'s headers need windows.h and objidl.h first (WIN32_LEAN_AND_MEAN leaves the COM types out).
#include <objidl.h>

#include <gdiplus.h>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "kvadrel/plot/font.h"
#include "kvadrel/plot/render.h"

namespace kvadrel::plot {

namespace {

namespace gp = Gdiplus;

// The length goes in explicitly, so no terminator is counted. The first call only measures and the
// second fills: "é" is two bytes in and one UTF-16 unit out. Empty text returns early because
// MultiByteToWideChar treats a source length of zero as an error.
std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// GDI+ from the first call to the last; every object of it must be gone before the end.
class Session {
public:
    // The token from startup is what shutdown needs. If startup fails, started_ stays false and
    // the destructor leaves GDI+ alone.
    Session() {
        const gp::GdiplusStartupInput input;
        started_ = gp::GdiplusStartup(&token_, &input, nullptr) == gp::Ok;
    }
    ~Session() {
        if (started_) gp::GdiplusShutdown(token_);
    }
    // A copy would shut GDI+ down a second time with the same token.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool Started() const { return started_; }

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

// GDI+ picks an encoder by class id, so the id is looked up by MIME type. The byte size exceeds
// count times the structure's size, because the strings that MimeType and its neighbours point to
// lie in the same buffer; it has to live until the search is over. The id itself is returned by
// value.
std::optional<CLSID> PngEncoder() {
    UINT count = 0;
    UINT bytes = 0;
    if (gp::GetImageEncodersSize(&count, &bytes) != gp::Ok || bytes == 0) return std::nullopt;
    std::vector<unsigned char> buffer(bytes);
    auto* const encoders = reinterpret_cast<gp::ImageCodecInfo*>(buffer.data());
    if (gp::GetImageEncoders(count, bytes, encoders) != gp::Ok) return std::nullopt;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring_view(encoders[i].MimeType) == L"image/png") return encoders[i].Clsid;
    }
    return std::nullopt;
}

// Visitor for the scene's items, with one overload a kind. The same object has to see the whole
// scene in order, since an open clip is remembered from ClipBegin to its ClipEnd.
class Replay {
public:
    Replay(gp::Graphics& graphics, const gp::FontFamily& family) : g_(graphics), family_(family) {}

    void operator()(const Polyline& line) {
        // DrawLines refuses fewer than two points, and that error would stay in the Graphics and
        // make Draw give up the whole picture.
        if (line.points.size() < 2) return;
        std::vector<gp::PointF> points;
        points.reserve(line.points.size());
        for (const ScenePoint& p : line.points)
            points.emplace_back(static_cast<gp::REAL>(p.x), static_cast<gp::REAL>(p.y));
        const std::unique_ptr<gp::Pen> pen = PenOf(line.pen);
        g_.DrawLines(pen.get(), points.data(), static_cast<INT>(points.size()));
    }

    void operator()(const Box& box) {
        const gp::RectF rect = RectOf(box.rect);
        // The fill goes first, or it would cover the inner half of the outline.
        if (box.filled) {
            const gp::SolidBrush white(gp::Color(255, 255, 255));
            g_.FillRectangle(&white, rect);
        }
        const std::unique_ptr<gp::Pen> pen = PenOf(box.pen);
        g_.DrawRectangle(pen.get(), rect);
    }

    void operator()(const Label& label) {
        const INT style = label.bold ? gp::FontStyleBold : gp::FontStyleRegular;
        const double size = std::round(label.size);  // whole pixels, as Qt's renderer has them
        // UnitPixel keeps the size independent of the bitmap's resolution.
        const gp::Font font(&family_, static_cast<gp::REAL>(size), style, gp::UnitPixel);
        // DrawString places the top of the line; the layout gave the baseline.
        const double ascent = size * family_.GetCellAscent(style) / family_.GetEmHeight(style);
        const std::wstring text = Wide(label.text);
        const gp::SolidBrush black(gp::Color(0, 0, 0));
        // No padding either side, as the layout measured the advances alone.
        gp::StringFormat format(gp::StringFormat::GenericTypographic());
        format.SetFormatFlags(format.GetFormatFlags() | gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsNoClip);
        // Each transform is applied ahead of those already set, so moving first and rotating
        // second turns the text about its own anchor. With y pointing down, -90 degrees makes it
        // read upwards.
        g_.TranslateTransform(static_cast<gp::REAL>(label.at.x), static_cast<gp::REAL>(label.at.y));
        if (label.upwards) g_.RotateTransform(-90);
        // The offset lifts the text's top by the ascent so that the baseline falls on the anchor:
        // at 10 pixels, with a cell ascent of 1800 in an em of 2000, the top is at -9. Being in
        // rotated coordinates, it serves upward labels too.
        g_.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, gp::PointF(0, static_cast<gp::REAL>(-ascent)),
                      &format, &black);
        // Back to the identity, which is what the other overloads draw under.
        g_.ResetTransform();
    }

    void operator()(const ClipBegin& clip) {
        // Saved before the clip is set, so that Restore brings back the clip from before. SetClip
        // replaces the current clip and doesn't intersect with it.
        states_.push_back(g_.Save());
        g_.SetClip(RectOf(clip.rect));
    }

    void operator()(const ClipEnd& /*end*/) {
        // An end with no open clip is ignored, as back() on an empty vector is undefined.
        if (states_.empty()) return;
        g_.Restore(states_.back());
        states_.pop_back();
    }

private:
    static gp::RectF RectOf(const SceneRect& rect) {
        return {static_cast<gp::REAL>(rect.x), static_cast<gp::REAL>(rect.y), static_cast<gp::REAL>(rect.width),
                static_cast<gp::REAL>(rect.height)};
    }

    static std::unique_ptr<gp::Pen> PenOf(const Pen& pen) {
        auto result = std::make_unique<gp::Pen>(gp::Color(pen.colour.red, pen.colour.green, pen.colour.blue),
                                                static_cast<gp::REAL>(pen.width));
        // Square caps carry a line half its width past either end: 2 wide from 0 to 10, it covers
        // -1 to 11. Dashes inside the line end flat and keep their given length.
        result->SetLineCap(gp::LineCapSquare, gp::LineCapSquare, gp::DashCapFlat);
        result->SetLineJoin(gp::LineJoinBevel);
        // GDI+ counts dashes in pen widths and the scene in its own units, so a dash of 6 with a
        // pen of 2 becomes 3. A dashed pen therefore needs a width above zero.
        if (!pen.dashes.empty()) {
            std::vector<gp::REAL> pattern;
            for (const double length : pen.dashes) pattern.push_back(static_cast<gp::REAL>(length / pen.width));
            result->SetDashPattern(pattern.data(), static_cast<INT>(pattern.size()));
        }
        return result;
    }

    gp::Graphics& g_;
    const gp::FontFamily& family_;
    std::vector<gp::GraphicsState> states_;
};

// GDI+ says OutOfMemory where the pixels or the encoder's buffers cannot be had: status 4, as any
// other allocation that fails.
void ThrowIfOutOfMemory(gp::Status status) {
    if (status == gp::OutOfMemory) throw std::bad_alloc();
}

// The size comes from the stream itself, and a read that falls short of it counts as failure, so
// no truncated PNG gets out. STATFLAG_NONAME spares a name that the caller would have to free.
std::optional<std::string> StreamBytes(IStream& stream) {
    STATSTG stat{};
    if (FAILED(stream.Stat(&stat, STATFLAG_NONAME))) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(stat.cbSize.QuadPart), '\0');
    const LARGE_INTEGER start{};
    ULONG read = 0;
    // Writing leaves the position at the end, so it goes back to the start before the read.
    if (FAILED(stream.Seek(start, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Draw(const Scene& scene, const Stopped& stopped) {
    const std::optional<CLSID> png = PngEncoder();
    if (!png) return std::nullopt;
    // Declared before the family that is looked up in it, so it is destroyed after it.
    gp::PrivateFontCollection fonts;
    for (const std::span<const unsigned char> data : {RegularFontData(), BoldFontData()}) {
        if (fonts.AddMemoryFont(data.data(), static_cast<INT>(data.size())) != gp::Ok) return std::nullopt;
    }
    const gp::FontFamily family(L"Liberation Sans", &fonts);
    if (family.GetLastStatus() != gp::Ok) return std::nullopt;

    gp::Bitmap bitmap(scene.width, scene.height, PixelFormat32bppARGB);
    ThrowIfOutOfMemory(bitmap.GetLastStatus());
    if (bitmap.GetLastStatus() != gp::Ok) return std::nullopt;
    {
        // The inner scope ends the Graphics before the bitmap is saved.
        gp::Graphics graphics(&bitmap);
        // Pixel centres at halves, as in Qt and SVG; antialiased and unhinted, as the layout measured.
        graphics.SetSmoothingMode(gp::SmoothingModeAntiAlias);
        graphics.SetPixelOffsetMode(gp::PixelOffsetModeHalf);
        graphics.SetTextRenderingHint(gp::TextRenderingHintAntiAlias);
        graphics.Clear(gp::Color(255, 255, 255));
        Replay replay(graphics, family);
        for (const SceneItem& item : scene.items) {
            // Asked before each item, so a stop waits for one item at most.
            if (stopped()) return std::nullopt;
            std::visit(replay, item);
        }
        // A failed call's status stays until it is read, so this one check covers the whole
        // replay.
        if (graphics.GetLastStatus() != gp::Ok) return std::nullopt;
    }
    if (stopped()) return std::nullopt;

    IStream* stream = nullptr;
    // With no handle given the stream allocates its own memory, and TRUE frees that with the last
    // Release; the bytes must be copied out before then.
    const HRESULT created = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (created == E_OUTOFMEMORY) throw std::bad_alloc();
    if (FAILED(created)) return std::nullopt;
    std::optional<std::string> bytes;
    const gp::Status saved = bitmap.Save(stream, &*png, nullptr);
    if (saved == gp::Ok) bytes = StreamBytes(*stream);
    stream->Release();
    // Thrown only after Release, as an exception before it would skip the release.
    ThrowIfOutOfMemory(saved);
    return bytes;
}

}  // namespace

std::optional<std::string> RenderPng(const Scene& scene, const Stopped& stopped) {
    // Outlives everything Draw creates, since those objects are gone when Draw returns. The result
    // is a plain string that needs no GDI+.
    const Session session;
    if (!session.Started()) return std::nullopt;
    return Draw(scene, stopped);
}

// GDI+ writes no PDF, and the options refuse it before anything is drawn.
std::optional<std::string> RenderPdf(const Scene& /*scene*/, const std::string& /*title*/,
                                     const std::string& /*creator*/, const Stopped& /*stopped*/) {
    return std::nullopt;
}

}  // namespace kvadrel::plot
