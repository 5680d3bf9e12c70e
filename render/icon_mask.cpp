/*
 * Converts between icons, 32-bit pixels and monochrome masks. Reading goes through GetIconInfo and
 * GetDIBits, with the mask supplying opacity when no pixel has alpha; writing builds a colour
 * bitmap, derives its mask from the alpha and joins the two. Row order differs between the
 * functions: MaskFromAlpha and AlphaFromMaskWhereMissing work on bottom-up buffers, while
 * IconPixels and IconFromPixels exchange top-down vectors, so rows are turned over where the two
 * meet.
 */
#include "render/icon_mask.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/screen_dc.h"

namespace {

// 32-bit pixels, top row first, as GetDIBits hands them out.
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

}  // namespace

UniqueHbitmap MaskFromAlpha(const void* bgraBottomUp, int size) {
    // Rows of a monochrome bitmap are padded to 16 bits and run from the top.
    const int stride = ((size + 15) / 16) * 2;
    // A side of 16 takes 2 bytes a row, 20 takes 4. All bits start at 0, which means opaque, and
    // only see-through pixels are set below.
    std::vector<BYTE> bits(size_t(stride) * size, 0);
    const auto* pixels = static_cast<const BYTE*>(bgraBottomUp);
    for (int y = 0; y < size; ++y) {
        const BYTE* row = pixels + size_t(size - 1 - y) * size * 4;
        // The leftmost pixel is the highest bit: x = 10 lands in byte 1 as 0x80 >> 2 = 0x20.
        for (int x = 0; x < size; ++x)
            if (row[4 * x + 3] == 0) bits[size_t(y) * stride + x / 8] |= BYTE(0x80 >> (x % 8));
    }
    return UniqueHbitmap(CreateBitmap(size, size, 1, 1, bits.data()));
}

void AlphaFromMaskWhereMissing(HICON icon, void* bgraBottomUp, int width, int height) {
    auto* pixels = static_cast<BYTE*>(bgraBottomUp);
    const size_t count = size_t(width) * height;
    // A single non-zero alpha byte shows that the icon brought its own alpha, and the picture is
    // kept as it is.
    for (size_t i = 0; i < count; ++i)
        if (pixels[4 * i + 3] != 0) return;

    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return;
    // GetIconInfo hands out copies of both bitmaps that the caller must delete, so each is put
    // into an owner before any early return.
    UniqueHbitmap mask(info.hbmMask);
    UniqueHbitmap color(info.hbmColor);
    BITMAP bm{};
    if (!mask || !GetObjectW(mask.get(), sizeof bm, &bm)) return;
    // A monochrome icon keeps its image below its mask in one bitmap twice as high.
    const int maskWidth = bm.bmWidth;
    const int maskHeight = color ? bm.bmHeight : bm.bmHeight / 2;

    // The mask as 32-bit pixels, top row first: white where the icon is see-through.
    BITMAPINFO bmi = TopDown32(maskWidth, bm.bmHeight);
    std::vector<uint32_t> maskPixels(size_t(maskWidth) * bm.bmHeight);
    UniqueHdc dc = CreateScreenCompatibleDC();
    if (!dc || GetDIBits(dc.get(), mask.get(), 0, bm.bmHeight, maskPixels.data(), &bmi, DIB_RGB_COLORS) == 0)
        return;

    // y counts from the top, as the mask's rows do, while the picture's row is found from the
    // bottom. Pixels beyond the mask are cleared: with a 16-pixel icon in a 24-pixel picture,
    // columns 16 to 23 become transparent.
    for (int y = 0; y < height; ++y) {
        BYTE* row = pixels + size_t(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            BYTE* px = row + 4 * x;
            const bool opaque =
                x < maskWidth && y < maskHeight && (maskPixels[size_t(y) * maskWidth + x] & 0xFFFFFF) == 0;
            if (opaque) {
                // Only the alpha changes here; the colour that was drawn stays.
                px[3] = 255;
            } else {
                px[0] = px[1] = px[2] = px[3] = 0;
            }
        }
    }
}

std::vector<uint32_t> IconPixels(HICON icon, int side) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return {};
    UniqueHbitmap color(info.hbmColor), mask(info.hbmMask);
    // A monochrome icon has no colour bitmap and so gives an empty result.
    if (!color || !mask) return {};
    BITMAPINFO bi = TopDown32(side, side);
    UniqueHdc dc = CreateScreenCompatibleDC();
    std::vector<uint32_t> pixels(size_t(side) * side);
    // GetDIBits returns the number of rows it copied; fewer than side would leave the rest of the
    // picture blank, so that counts as failure.
    if (!dc || GetDIBits(dc.get(), color.get(), 0, side, pixels.data(), &bi, DIB_RGB_COLORS) != side) return {};
    // Alpha anywhere means the channel is real and is returned unchanged; only an all-zero channel
    // is replaced from the mask, where white means see-through.
    if (std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >> 24; })) return pixels;
    std::vector<uint32_t> maskPixels(pixels.size());
    if (GetDIBits(dc.get(), mask.get(), 0, side, maskPixels.data(), &bi, DIB_RGB_COLORS) != side) return {};
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (maskPixels[i] & 0xFFFFFF) ? 0 : (pixels[i] | 0xFF000000);
    return pixels;
}

int SquareIconSide(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    UniqueHbitmap maskBitmap(info.hbmMask);
    UniqueHbitmap colorBitmap(info.hbmColor);
    BITMAP bm{};
    if (!colorBitmap || !maskBitmap || !GetObjectW(colorBitmap.get(), sizeof bm, &bm)) return 0;
    return bm.bmWidth > 0 && bm.bmHeight == bm.bmWidth ? bm.bmWidth : 0;
}

UniqueHicon IconFromPixels(const std::vector<uint32_t>& pixels, int side) {
    // The row copies below read side * side pixels, so any other count is refused.
    if (side <= 0 || pixels.size() != size_t(side) * side) return {};
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = side;
    header.bV5Height = side;  // bottom-up, as MaskFromAlpha reads it
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    UniqueHdc dc = CreateScreenCompatibleDC();
    if (!dc) return {};
    void* bits = nullptr;
    UniqueHbitmap color(
        CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!color || !bits) return {};
    auto* rows = static_cast<uint32_t*>(bits);
    // The top row goes to the end of the bitmap: with a side of 16, row 0 is written to row 15.
    for (int y = 0; y < side; ++y)
        std::memcpy(rows + size_t(side - 1 - y) * side, pixels.data() + size_t(y) * side, size_t(side) * 4);
    GdiFlush();
    UniqueHbitmap mask = MaskFromAlpha(bits, side);
    if (!mask) return {};
    ICONINFO info{TRUE, DWORD(side / 2), DWORD(side / 2), mask.get(), color.get()};
    // CreateIconIndirect copies both bitmaps, so the owners here can delete theirs on return.
    return UniqueHicon(CreateIconIndirect(&info));
}
