#pragma once
// The Caps Lock mark: a bar along the bottom edge of an indicator picture, in the acronym's text
// colour, framed by a ring in the colour that stands out most from it (black or white), so that it
// reads at 16 pixels on a light or dark screen and over any flag. Whole pixels only; the bar and
// ring are opaque and everything above them is left as it was.
// Plain C++, so that it builds and is tested without <windows.h>.
#include <cstddef>
#include <cstdint>
#include <vector>

// The band the mark covers in a picture of `side` pixels, in rows from the bottom: the ring is
// `ring` pixels wide on every side of a bar `bar` pixels high.
struct CapsLockMarkBand {
    int ring = 0;
    int bar = 0;
    int Height() const { return ring + bar + ring; }
};
CapsLockMarkBand CapsLockMarkBandFor(int side);

// The ring's colour for a bar of `barColour` (0xRRGGBB): white for a dark bar, black for a light
// one.
uint32_t CapsLockMarkRingColour(uint32_t barColour);

// Draws the mark into `pixels`: side x side pixels, top row first, each 0xAARRGGBB with straight
// alpha (the byte order of a 32-bit Windows bitmap). `barColour` is 0xRRGGBB. Pictures smaller
// than the band are left alone.
void DrawCapsLockMark(std::vector<uint32_t>& pixels, int side, uint32_t barColour);
