#pragma once
// The mark of an input method's mode on a flag: a square badge in the picture's top-right corner
// (the Caps Lock bar runs along the bottom edge, render/caps_lock_mark.h, and the badge always
// ends above it), filled in one colour with the mode's character in another, and framed on its
// two inner sides, where it meets the flag, by a ring in black or white, whichever stands out
// from the fill. Whole pixels only. Small badges show a hand-drawn 7 by 7 mark, larger ones the
// character from a font.
// Plain C++, so that it builds and is tested without <windows.h>.
#include <cstdint>
#include <vector>

#include "tracking/input_mode.h"

struct InputModeBadge {
    int ring = 0;    // on the badge's left and bottom sides
    int margin = 0;  // fill between the ring and the character
    int glyph = 0;   // the square the character is drawn in
    bool fontGlyph = false;  // large enough for the character from a font; else the hand-drawn mark
    int Side() const { return ring + margin + glyph + margin; }
    // The glyph square's top-left corner in a picture of `side` pixels.
    int GlyphLeft(int side) const { return side - margin - glyph; }
    int GlyphTop() const { return margin; }
};
InputModeBadge InputModeBadgeFor(int side);

// The hand-drawn mark of `mode`: 7 rows of 7 characters, '#' ink and '.' fill; null for None.
constexpr int kInputModeArtSide = 7;
const char* const* InputModeArt(InputMode mode);

// The hand-drawn mark in a square of `glyph` pixels (top row first, 0xAARRGGBB): enlarged by the
// largest whole factor that fits and centred, `ink` on `fill` (both 0xRRGGBB, made opaque).
std::vector<uint32_t> InputModeArtSquare(InputMode mode, int glyph, uint32_t ink, uint32_t fill);

// The fill for a badge whose character is `ink` (0xRRGGBB): the picture's background where it
// has one (`background` 0xAARRGGBB with alpha), else black or white, whichever stands out from the ink.
uint32_t InputModeBadgeFill(uint32_t ink, uint32_t background);

// Draws the badge into `pixels` (side x side, top row first, 0xAARRGGBB straight alpha): ring,
// opaque `fill` (0xRRGGBB) and `glyphSquare` (glyph x glyph pixels of the badge, as drawn by
// InputModeArtSquare or from a font) in its place. Everything outside the badge is left as it
// was; a picture too small for a badge, or a glyph square of the wrong size, is left alone.
void DrawInputModeBadge(std::vector<uint32_t>& pixels, int side, uint32_t fill,
                        const std::vector<uint32_t>& glyphSquare);
