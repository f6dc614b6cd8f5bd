// SPDX-License-Identifier: MIT
#include "pictures.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "dpi.h"
#include "kvadrel/picture_scales.h"
#include "resource_data.h"
#include "resource_ids.h"

namespace kvadrel::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// Stops the decoding at the first step that fails, by a std::runtime_error that names the picture
// and the step. The code is written as an unsigned decimal number: E_FAIL, 0x80004005, reads
// 2147500037.
void Check(HRESULT result, const char* step, int resourceId) {
    if (FAILED(result)) {
        throw std::runtime_error("picture " + std::to_string(resourceId) + " cannot be decoded (" + step +
                                 " failed with " + std::to_string(static_cast<unsigned long>(result)) + ")");
    }
}

frontend::Rgb RgbOf(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// Pixels of premultiplied BGRA: each colour is taken out of its alpha, mapped, and put back.
void InThemeColours(BYTE* pixels, std::size_t count) {
    if (EditBoxesBlackOnWhite()) return;
    const frontend::Rgb text = RgbOf(GetSysColor(COLOR_WINDOWTEXT));
    const frontend::Rgb base = RgbOf(GetSysColor(COLOR_WINDOW));
    for (BYTE* pixel = pixels; pixel != pixels + 4 * count; pixel += 4) {
        const unsigned alpha = pixel[3];
        // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
        // division by zero.
        if (alpha == 0) continue;
        // Adding half of alpha rounds to the nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128. This relies on no colour being above its alpha, or the result would not fit a byte.
        const auto straight = [alpha](BYTE value) {
            return static_cast<std::uint8_t>((value * 255u + alpha / 2) / alpha);
        };
        // The way back: 128 at alpha 128 gives (16384 + 127) / 255 = 64. Even 255 comes out as
        // alpha itself, so the pixel stays valid premultiplied colour.
        const auto premultiplied = [alpha](std::uint8_t value) {
            return static_cast<BYTE>((value * alpha + 127u) / 255u);
        };
        // The bytes lie in memory as blue, green, red, alpha, while Rgb takes red first, hence the
        // reversed indexes. Alpha itself is left as it was.
        const frontend::Rgb shown =
            frontend::InThemeColours({straight(pixel[2]), straight(pixel[1]), straight(pixel[0])}, text, base);
        pixel[0] = premultiplied(shown.blue);
        pixel[1] = premultiplied(shown.green);
        pixel[2] = premultiplied(shown.red);
    }
}

// The picture at this size.
BitmapHandle Decode(const ComApartment& com, HINSTANCE instance, int resourceId, SIZE size, bool inThemeColours) {
    const std::span<const std::byte> bytes = ResourceBytes(instance, resourceId);

    ComPtr<IWICImagingFactory> factory;
    // The apartment must outlive each WIC object made here; the ComPtrs release theirs before this
    // function returns, also when a step throws.
    Check(com.Create(CLSID_WICImagingFactory, IID_PPV_ARGS(&factory)), "creating the imaging factory", resourceId);
    ComPtr<IWICStream> stream;
    Check(factory->CreateStream(&stream), "creating a stream", resourceId);
    // WIC only reads through the pointer.
    Check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<std::byte*>(bytes.data())),
                                       static_cast<DWORD>(bytes.size())),
          "reading the resource", resourceId);
    ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
          "finding a decoder", resourceId);
    ComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame), "decoding", resourceId);
    ComPtr<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(&converter), "creating a converter", resourceId);
    // Converting comes before scaling: with premultiplied colours, the hidden colour of
    // transparent pixels cannot bleed into the edges when the scaler averages them.
    Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom),
          "converting", resourceId);
    UINT width = 0;
    UINT height = 0;
    Check(converter->GetSize(&width, &height), "reading the size", resourceId);
    // The last link of the chain to read from: the converter itself, or the scaler on top of it
    // when the sizes differ. Width and height then change with it, as the bitmap below is made
    // from them.
    ComPtr<IWICBitmapSource> source = converter;
    if (static_cast<UINT>(size.cx) != width || static_cast<UINT>(size.cy) != height) {
        // Fant's filter averages every source pixel, as a picture made smaller needs.
        ComPtr<IWICBitmapScaler> scaler;
        Check(factory->CreateBitmapScaler(&scaler), "creating a scaler", resourceId);
        width = static_cast<UINT>(size.cx);
        height = static_cast<UINT>(size.cy);
        Check(scaler->Initialize(converter.Get(), width, height, WICBitmapInterpolationModeFant), "scaling",
              resourceId);
        source = scaler;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC writes the rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // The pixel memory belongs to the bitmap, so the pointer is good only while the handle lives,
    // and a failure further down frees both.
    BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!bitmap) throw std::runtime_error("no memory for picture " + std::to_string(resourceId));
    // Rows of 32-bit pixels need no padding to the four-byte boundary a DIB asks for: 75 pixels
    // are 300 bytes. The theme mapping can therefore walk the whole picture as one run.
    const UINT stride = width * 4;
    // This call pulls the rows through the whole chain, so damaged picture data may show up only
    // here.
    Check(source->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)), "copying the pixels",
          resourceId);
    if (inThemeColours) InThemeColours(static_cast<BYTE*>(pixels), std::size_t{width} * height);
    return bitmap;
}

}  // namespace

bool EditBoxesBlackOnWhite() {
    return GetSysColor(COLOR_WINDOWTEXT) == RGB(0, 0, 0) && GetSysColor(COLOR_WINDOW) == RGB(255, 255, 255);
}

BitmapHandle LoadPicture(const ComApartment& com, HINSTANCE instance, int resourceId, SIZE sizeAt96, UINT dpi,
                         bool inThemeColours) {
    // The chosen scale serves as a number of steps: 2 for picture 101 gives resource 101 + 2 * 100
    // = 301.
    const int drawnFor = static_cast<int>(frontend::PictureScaleFor(static_cast<int>(dpi)));
    return Decode(com, instance, resourceId + drawnFor * KVADREL_PICTURE_SCALE_STEP,
                  SIZE{Scaled(sizeAt96.cx, dpi), Scaled(sizeAt96.cy, dpi)}, inThemeColours);
}

// If GetObjectW fails, the zeroed structure makes the answer 0 by 0.
SIZE PictureSize(HBITMAP picture) {
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

}  // namespace kvadrel::win32
