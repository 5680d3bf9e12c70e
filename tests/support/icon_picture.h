#pragma once
// An icon's colour image read back pixel by pixel, as a test sees what the user would.
#include <windows.h>

#include <vector>

namespace testing_support {

struct Pixel {
    BYTE b, g, r, a;
    bool operator==(const Pixel&) const = default;
};

struct Picture {
    int width = 0, height = 0;
    bool color = false;         // false for a monochrome icon (or none at all)
    std::vector<Pixel> pixels;  // 32-bit, top row first
    const Pixel& At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The header of a 32-bit picture, top row first.
BITMAPINFO TopDown32(int width, int height);

Picture ReadIcon(HICON icon);

// What DrawIconEx puts onto a `size` by `size` picture of one colour: how the tray and any other
// program that draws the icon shows it.
Picture DrawnOver(HICON icon, int size, Pixel background);

}  // namespace testing_support
