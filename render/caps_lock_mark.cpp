/*
 * Sizes the Caps Lock mark from the picture's side, picks black or white for its frame from the
 * bar's brightness, then paints frame and bar over the bottom rows of the pixel buffer.
 */
#include "render/caps_lock_mark.h"

CapsLockMarkBand CapsLockMarkBandFor(int side) {
    // 16 and 20 pixels: a 2-pixel bar in 1-pixel rings; 24: 3 in 1; 48: 6 in 2.
    CapsLockMarkBand band;
    band.ring = side >= 48 ? side / 24 : 1;
    band.bar = side / 8 < 2 ? 2 : side / 8;
    return band;
}

uint32_t CapsLockMarkRingColour(uint32_t barColour) {
    const uint32_t r = (barColour >> 16) & 0xFF, g = (barColour >> 8) & 0xFF, b = barColour & 0xFF;
    // Rec. 601 luma, in thousandths.
    const uint32_t luma = 299 * r + 587 * g + 114 * b;
    // Pure red gives 299 * 255 = 76245, below 128000, so its ring is white; yellow gives 225930
    // and a black ring.
    return luma < 128 * 1000 ? 0xFFFFFF : 0x000000;
}

void DrawCapsLockMark(std::vector<uint32_t>& pixels, int side, uint32_t barColour) {
    const CapsLockMarkBand band = CapsLockMarkBandFor(side);
    // Sides below 4, zero and negative ones included, leave here before side is cast to size_t for
    // the buffer check.
    if (side <= 2 * band.ring || side < band.Height() || pixels.size() < size_t(side) * side) return;
    const uint32_t bar = 0xFF000000u | (barColour & 0xFFFFFF);
    const uint32_t ring = 0xFF000000u | CapsLockMarkRingColour(barColour);
    const int top = side - band.Height();
    for (int y = top; y < side; ++y) {
        const bool ringRow = y < top + band.ring || y >= side - band.ring;
        uint32_t* row = pixels.data() + size_t(y) * side;
        for (int x = 0; x < side; ++x)
            row[x] = ringRow || x < band.ring || x >= side - band.ring ? ring : bar;
    }
}
