/*
 * Turns an icon into 32-bit pixels in two ways: ReadIcon copies the icon's own colour bitmap,
 * DrawnOver lets the system draw it onto a plain background. Both describe their pixels with
 * TopDown32 and give back an empty Picture on failure.
 */
#include "tests/support/icon_picture.h"

#include "framework/unique_handle.h"

namespace testing_support {

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height asks for the top row first, so that Picture::At can index with y * width +
    // x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

Picture ReadIcon(HICON icon) {
    Picture picture;
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return picture;
    UniqueHbitmap color(info.hbmColor), mask(info.hbmMask);  // copies made for us
    // A monochrome icon has only a mask, so the picture stays empty with color false.
    if (!color) return picture;
    BITMAP bm{};
    GetObjectW(color.get(), sizeof bm, &bm);
    BITMAPINFO bi = TopDown32(bm.bmWidth, bm.bmHeight);
    std::vector<Pixel> pixels(size_t(bm.bmWidth) * bm.bmHeight);
    UniqueHdc dc(CreateCompatibleDC(nullptr));
    // GetDIBits returns the number of rows copied; fewer than the full height counts as a failure.
    if (GetDIBits(dc.get(), color.get(), 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS) != bm.bmHeight)
        return picture;
    picture.width = bm.bmWidth;
    picture.height = bm.bmHeight;
    picture.color = true;
    picture.pixels = std::move(pixels);
    return picture;
}

Picture DrawnOver(HICON icon, int size, Pixel background) {
    Picture picture;
    BITMAPINFO bi = TopDown32(size, size);
    void* bits = nullptr;
    UniqueHdc dc(CreateCompatibleDC(nullptr));
    UniqueHbitmap bitmap(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !bitmap || !bits) return picture;
    auto* pixels = static_cast<Pixel*>(bits);
    for (int i = 0; i < size * size; ++i) pixels[i] = background;
    HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
    const BOOL drawn = DrawIconEx(dc.get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // Drawing may still be batched; it has to reach the memory before pixels is read.
    GdiFlush();
    // The bitmap is destroyed before the device context, in reverse order of declaration, and a
    // bitmap still selected cannot be deleted.
    SelectObject(dc.get(), old);
    if (!drawn) return picture;
    picture.width = picture.height = size;
    picture.color = true;
    picture.pixels.assign(pixels, pixels + size_t(size) * size);
    return picture;
}

}  // namespace testing_support
