#pragma once
// Shrinking a square picture for an icon size its file does not hold: each target pixel is the
// area-weighted average of the source pixels it covers (a box filter with fractional edges), taken
// over premultiplied colour so that transparent pixels lend no colour to the edges of a shape.
// Plain C++, so that it builds and is tested without <windows.h>.
#include <cstdint>
#include <vector>

// `source`: srcSide x srcSide pixels, row after row, each 0xAARRGGBB with straight alpha (the
// byte order of a 32-bit Windows bitmap). Returns dstSide x dstSide pixels in the same form.
// `dstSide` must lie between 1 and srcSide.
std::vector<uint32_t> DownscaleSquare(const std::vector<uint32_t>& source, int srcSide, int dstSide);
