/*
 * Computes the geometry and the pixels of a mode badge on plain 32-bit buffers, keeping no state
 * between calls. InputModeBadgeFor derives the measures from the picture's side alone, and
 * DrawInputModeBadge calls it again itself, so the glyph square handed over has to be made for
 * that same side. The square comes from InputModeArtSquare, which enlarges the string tables, or
 * from a font painter that fills the same format.
 */
#include "render/input_mode_badge.h"

#include <algorithm>
#include <cmath>

#include "render/caps_lock_mark.h"

namespace {

// The smallest square a font's character stays legible in; below it the hand-drawn marks, which
// are made for the 7 by 7 pixels of a 16-pixel picture, read better.
constexpr int kFirstFontGlyph = 12;

}  // namespace

InputModeBadge InputModeBadgeFor(int side) {
    InputModeBadge badge;
    // The zeroed badge returned here means "no badge": DrawInputModeBadge tests for a glyph of 0.
    if (side < 16) return badge;  // no picture is smaller; below 16 the Caps Lock bar would meet it
    // 16 pixels: a 7-pixel mark in 1 pixel of fill and a 1-pixel ring, 10 in all; 24: 10 in 1+1;
    // 32: 13 in 1+1; 48: 20 in 2+2.
    badge.ring = side >= 48 ? side / 24 : 1;
    badge.margin = badge.ring;
    // A side of 27 gives 11 (from 11.34) and keeps the hand-drawn mark; 28 gives 12 (from 11.76)
    // and is the first to take a font.
    badge.glyph = std::max(kInputModeArtSide, int(std::lround(side * 0.42)));
    badge.fontGlyph = badge.glyph >= kFirstFontGlyph;
    return badge;
}

const char* const* InputModeArt(InputMode mode) {
    static const char* const latin[] = {"...#...", "..#.#..", "..#.#..", ".#...#.", ".#####.", "#.....#", "#.....#"};
    static const char* const hiragana[] = {"..#....", "######.", "..#....", "..####.", ".##.#.#", "#.#.#.#", ".#.#.#."};
    static const char* const katakana[] = {"..#....", "..#....", "######.", "..#...#", ".#....#", ".#...#.", "#...##."};
    static const char* const chinese[] = {"...#...", "#######", "#..#..#", "#..#..#", "#######", "...#...", "...#..."};
    static const char* const english[] = {".#...#.", "#######", ".#.#.#.", ".#####.", "#######", "..#.#..", "##...##"};
    static const char* const hangul[] = {".#...#.", "###..#.", ".#...##", "#.#..#.", ".#...#.", "#......", "######."};
    switch (mode) {
    case InputMode::Latin: return latin;
    case InputMode::Hiragana: return hiragana;
    case InputMode::Katakana: return katakana;
    case InputMode::Chinese: return chinese;
    case InputMode::English: return english;
    case InputMode::Hangul: return hangul;
    case InputMode::None: break;
    }
    return nullptr;
}

std::vector<uint32_t> InputModeArtSquare(InputMode mode, int glyph, uint32_t ink, uint32_t fill) {
    if (glyph <= 0) return {};
    std::vector<uint32_t> square(size_t(glyph) * glyph, 0xFF000000u | (fill & 0xFFFFFF));
    const char* const* art = InputModeArt(mode);
    const int scale = glyph / kInputModeArtSide;
    if (!art || scale < 1) return square;
    // A glyph of 10 gives scale 1 and offset 1, with 1 pixel of fill before the mark and 2 after
    // it; 20 gives scale 2 and offset 3.
    const int offset = (glyph - scale * kInputModeArtSide) / 2;
    for (int y = 0; y < glyph; ++y)
        for (int x = 0; x < glyph; ++x) {
            const int ax = x - offset, ay = y - offset;
            // Has to come before the division, which rounds towards zero: at scale 2 an ax of -1
            // would become column 0 and spread the mark into its border.
            if (ax < 0 || ay < 0 || ax >= scale * kInputModeArtSide || ay >= scale * kInputModeArtSide) continue;
            if (art[ay / scale][ax / scale] == '#') square[size_t(y) * glyph + x] = 0xFF000000u | (ink & 0xFFFFFF);
        }
    return square;
}

uint32_t InputModeBadgeFill(uint32_t ink, uint32_t background) {
    // An alpha other than 0 counts as a background, however faint, because the badge itself is
    // drawn opaque.
    if (background >> 24) return background & 0xFFFFFF;
    return CapsLockMarkRingColour(ink & 0xFFFFFF);
}

void DrawInputModeBadge(std::vector<uint32_t>& pixels, int side, uint32_t fill,
                        const std::vector<uint32_t>& glyphSquare) {
    const InputModeBadge badge = InputModeBadgeFor(side);
    if (badge.glyph == 0 || badge.Side() > side || pixels.size() < size_t(side) * side ||
        glyphSquare.size() != size_t(badge.glyph) * badge.glyph)
        return;
    const uint32_t fillPixel = 0xFF000000u | (fill & 0xFFFFFF);
    const uint32_t ringPixel = 0xFF000000u | CapsLockMarkRingColour(fill & 0xFFFFFF);
    // At side 16 the badge takes columns 6 to 15 and rows 0 to 9: column 6 and row 9 are ring, and
    // the glyph fills columns 8 to 14 of rows 1 to 7.
    const int left = side - badge.Side(), bottom = badge.Side();  // bottom: the first row below it
    for (int y = 0; y < bottom; ++y)
        for (int x = left; x < side; ++x) {
            const bool ring = x < left + badge.ring || y >= bottom - badge.ring;
            pixels[size_t(y) * side + x] = ring ? ringPixel : fillPixel;
        }
    const int gx = badge.GlyphLeft(side), gy = badge.GlyphTop();
    for (int y = 0; y < badge.glyph; ++y)
        for (int x = 0; x < badge.glyph; ++x)
            pixels[size_t(gy + y) * side + gx + x] = glyphSquare[size_t(y) * badge.glyph + x];
}
