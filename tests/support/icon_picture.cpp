#include "tests/support/icon_picture.h"

#include "framework/unique_handle.h"

namespace testing_support {

Picture ReadIcon(HICON icon) {
    Picture picture;
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return picture;
    UniqueHbitmap color(info.hbmColor), mask(info.hbmMask);  // copies made for us
    if (!color) return picture;
    BITMAP bm{};
    GetObjectW(color.get(), sizeof bm, &bm);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<Pixel> pixels(size_t(bm.bmWidth) * bm.bmHeight);
    UniqueHdc dc(CreateCompatibleDC(nullptr));
    if (GetDIBits(dc.get(), color.get(), 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS) != bm.bmHeight)
        return picture;
    picture.width = bm.bmWidth;
    picture.height = bm.bmHeight;
    picture.color = true;
    picture.pixels = std::move(pixels);
    return picture;
}

}  // namespace testing_support
