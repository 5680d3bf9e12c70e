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

Picture ReadIcon(HICON icon);

}  // namespace testing_support
