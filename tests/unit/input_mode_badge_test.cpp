// The input mode's badge on a flag: its size at every picture side, always clear of the Caps Lock
// bar, whole pixels, a ring that stands out from its fill, the rest of the picture untouched, and
// hand-drawn marks that tell the modes apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "render/caps_lock_mark.h"
#include "render/input_mode_badge.h"

namespace {

// None is left out because InputModeArt returns null for it.
constexpr InputMode kModes[] = {InputMode::Latin,   InputMode::Hiragana, InputMode::Katakana,
                                InputMode::Chinese, InputMode::English,  InputMode::Hangul};

// A picture whose every pixel differs, see-through ones included, so that a stray write shows.
std::vector<uint32_t> Pattern(int side) {
    std::vector<uint32_t> pixels(size_t(side) * side);
    // Indices 0, 3, 6 and so on lose their top byte but keep their colour bits, so code that
    // resets fully transparent pixels to zero would be noticed too.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) & (i % 3 ? 0xFFFFFFFF : 0x00FFFFFF);
    return pixels;
}

TEST(InputModeBadgeTest, TheBadgeGrowsWithThePictureAndStaysClearOfTheCapsLockBar) {
    // In each row the badge side is the glyph plus three times the ring width: the ring lies on
    // one side of the glyph, and a margin of the same width on both. For 48 pixels that is 20 + 3
    // * 2 = 26.
    struct Case {
        int side, ring, glyph, badge;
        bool fontGlyph;
    };
    for (const Case& c : {Case{16, 1, 7, 10, false}, {20, 1, 8, 11, false}, {24, 1, 10, 13, false},
                          {30, 1, 13, 16, true}, {32, 1, 13, 16, true}, {36, 1, 15, 18, true},
                          {48, 2, 20, 26, true}, {64, 2, 27, 33, true}}) {
        SCOPED_TRACE(c.side);
        const InputModeBadge badge = InputModeBadgeFor(c.side);
        EXPECT_EQ(badge.ring, c.ring);
        EXPECT_EQ(badge.margin, c.ring);
        EXPECT_EQ(badge.glyph, c.glyph);
        EXPECT_EQ(badge.Side(), c.badge);
        EXPECT_EQ(badge.fontGlyph, c.fontGlyph);
    }
    for (int side = 16; side <= 256; ++side) {
        SCOPED_TRACE(side);
        const InputModeBadge badge = InputModeBadgeFor(side);
        // Above the Caps Lock band, with a row of the picture between them from 24 pixels on.
        EXPECT_LE(badge.Side() + (side >= 24 ? 1 : 0), side - CapsLockMarkBandFor(side).Height());
        // Most of the flag still shows beside and below it.
        EXPECT_LE(badge.Side() * 8, side * 5 + 8);
        // The hand-drawn mark is only ever enlarged, so the glyph square must hold it at its own
        // size.
        EXPECT_GE(badge.glyph, kInputModeArtSide);
    }
    EXPECT_EQ(InputModeBadgeFor(8).glyph, 0);  // no room for any badge
}

TEST(InputModeBadgeTest, TheBadgeIsWholeOpaquePixelsAndTheRestIsUntouched) {
    // Covers both ring widths and, through the fills, light and dark backgrounds. The expected
    // picture is rebuilt pixel by pixel from the badge's measures.
    for (int side : {16, 20, 24, 30, 36, 48}) {
        for (uint32_t fill : {0xFFFFFFu, 0x000000u, 0xFFD700u, 0x1E3A8Au}) {
            SCOPED_TRACE(testing::Message() << side << " px, fill " << std::hex << fill);
            const InputModeBadge badge = InputModeBadgeFor(side);
            const std::vector<uint32_t> square = InputModeArtSquare(InputMode::Katakana, badge.glyph, 0xC00000, fill);
            const std::vector<uint32_t> before = Pattern(side);
            std::vector<uint32_t> marked = before;
            DrawInputModeBadge(marked, side, fill | 0x34000000, square);  // the top byte is ignored
            const uint32_t ring = 0xFF000000u | CapsLockMarkRingColour(fill);
            // The badge sits in the top right corner: it spans the columns from left to the
            // picture's edge and the rows from 0 to Side() - 1. For a 16-pixel picture that is
            // columns 6 to 15 and rows 0 to 9.
            const int left = side - badge.Side();
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const uint32_t got = marked[size_t(y) * side + x];
                    if (x < left || y >= badge.Side()) {
                        ASSERT_EQ(got, before[size_t(y) * side + x]) << x << "," << y;
                        continue;
                    }
                    ASSERT_EQ(got >> 24, 0xFFu) << x << "," << y;
                    // Only the left and bottom sides carry a ring, since the other two coincide
                    // with the picture's own edges. With side 16 it is column 6 and row 9.
                    const bool inRing = x < left + badge.ring || y >= badge.Side() - badge.ring;
                    const int gx = x - badge.GlyphLeft(side), gy = y - badge.GlyphTop();
                    const bool inGlyph = gx >= 0 && gy >= 0 && gx < badge.glyph && gy < badge.glyph;
                    // The ring is tested first, then the glyph square; what remains is the margin,
                    // which shows the plain fill.
                    const uint32_t expected = inRing    ? ring
                                              : inGlyph ? square[size_t(gy) * badge.glyph + gx]
                                                        : 0xFF000000u | fill;
                    ASSERT_EQ(got, expected) << x << "," << y;
                }
        }
    }
}

TEST(InputModeBadgeTest, TheRingStandsOutFromTheFillAndTheFillFromTheInk) {
    // The second argument counts as a background only when its top byte is not zero, and the
    // result drops that byte: 0x80204060 gives 0x204060. With a zero top byte the colour bits are
    // ignored and the fill is chosen against the ink, white for black and black for white.
    EXPECT_EQ(InputModeBadgeFill(0x000000, 0xFFFFFFFF), 0xFFFFFFu);  // the acronym's own background
    EXPECT_EQ(InputModeBadgeFill(0xFFFFFF, 0x80204060), 0x204060u);
    EXPECT_EQ(InputModeBadgeFill(0x000000, 0x00FFFFFF), 0xFFFFFFu);  // none: the contrast of the ink
    EXPECT_EQ(InputModeBadgeFill(0xFFFFFF, 0x00000000), 0x000000u);
    // A dark fill gets a white ring, a light one a black ring.
    std::vector<uint32_t> pixels(16 * 16, 0);
    const InputModeBadge badge = InputModeBadgeFor(16);
    const std::vector<uint32_t> square(size_t(badge.glyph) * badge.glyph, 0xFF000000);
    DrawInputModeBadge(pixels, 16, 0x000080, square);
    // Row 9, column 15 is the right end of the bottom ring row, so this one pixel tells the ring's
    // colour. The second drawing goes over the first in the same buffer.
    EXPECT_EQ(pixels[size_t(badge.Side() - 1) * 16 + 15], 0xFFFFFFFFu);
    DrawInputModeBadge(pixels, 16, 0xFFFF00, square);
    EXPECT_EQ(pixels[size_t(badge.Side() - 1) * 16 + 15], 0xFF000000u);
}

TEST(InputModeBadgeTest, TooSmallPicturesAndWrongSquaresAreLeftAlone) {
    for (int side : {0, 4, 11, 15}) {
        std::vector<uint32_t> pixels = Pattern(side);
        const std::vector<uint32_t> before = pixels;
        // 49 pixels are the 7 by 7 square that a 16-pixel picture takes, so the square would be
        // accepted there.
        DrawInputModeBadge(pixels, side, 0xFFFFFF, std::vector<uint32_t>(49, 0));
        EXPECT_EQ(pixels, before) << side;
    }
    std::vector<uint32_t> pixels = Pattern(16);
    const std::vector<uint32_t> before = pixels;
    DrawInputModeBadge(pixels, 16, 0xFFFFFF, std::vector<uint32_t>(8 * 8, 0));  // the square is 7 by 7
    EXPECT_EQ(pixels, before);
    // One row short of 16 by 16. The square has the right size here, so the refusal must come from
    // the buffer's length; drawing by the stated side alone would trust pixels that do not exist.
    std::vector<uint32_t> shortBuffer(16 * 15, 0x11223344);
    DrawInputModeBadge(shortBuffer, 16, 0xFFFFFF, std::vector<uint32_t>(49, 0));
    EXPECT_EQ(shortBuffer, std::vector<uint32_t>(16 * 15, 0x11223344));
}

// Joins the rows into one string so that marks can be compared and kept in a set. The mode must
// have art, because the row pointer is not checked for null.
std::string ArtText(InputMode mode) {
    std::string text;
    for (int y = 0; y < kInputModeArtSide; ++y) text += InputModeArt(mode)[y];
    return text;
}

TEST(InputModeBadgeTest, EveryModeHasItsOwnHandDrawnMark) {
    std::set<std::string> seen;
    for (InputMode mode : kModes) {
        SCOPED_TRACE(int(mode));
        // An assertion that ends the test, because the loop below reads through this pointer.
        ASSERT_NE(InputModeArt(mode), nullptr);
        for (int y = 0; y < kInputModeArtSide; ++y) {
            const std::string row = InputModeArt(mode)[y];
            ASSERT_EQ(row.size(), size_t(kInputModeArtSide));
            EXPECT_EQ(row.find_first_not_of("#."), std::string::npos);
        }
        // insert reports false in second when an equal mark is already in the set, so two modes
        // sharing a drawing fail here.
        EXPECT_TRUE(seen.insert(ArtText(mode)).second);
    }
    EXPECT_EQ(InputModeArt(InputMode::None), nullptr);
    // Apart in several pixels: hiragana from katakana, and every native mark from Latin's "A".
    const auto distance = [](InputMode a, InputMode b) {
        const std::string x = ArtText(a), y = ArtText(b);
        int d = 0;
        for (size_t i = 0; i < x.size(); ++i) d += x[i] != y[i];
        return d;
    };
    EXPECT_GE(distance(InputMode::Hiragana, InputMode::Katakana), 8);
    for (InputMode mode : kModes) {
        if (mode != InputMode::Latin) {
            EXPECT_GE(distance(mode, InputMode::Latin), 8) << int(mode);
        }
    }
}

TEST(InputModeBadgeTest, TheHandDrawnMarkIsEnlargedByWholePixelsAndCentred) {
    const uint32_t ink = 0xFF123456, fill = 0xFFABCDEF;
    for (int glyph : {7, 8, 10, 13, 14, 20, 21, 22}) {
        SCOPED_TRACE(glyph);
        const std::vector<uint32_t> square = InputModeArtSquare(InputMode::Latin, glyph, ink, fill | 0x55000000);
        ASSERT_EQ(square.size(), size_t(glyph) * glyph);
        // Integer division gives the largest whole enlargement, and the rest is halved for the
        // offset, an odd pixel going to the right and bottom. For a mark of 7 cells, glyph 20
        // gives scale 2 and offset 3, while glyph 22 gives scale 3 and offset 0.
        const int scale = glyph / kInputModeArtSide, offset = (glyph - scale * kInputModeArtSide) / 2;
        for (int y = 0; y < glyph; ++y)
            for (int x = 0; x < glyph; ++x) {
                const int ax = (x - offset), ay = (y - offset);
                const bool inArt = ax >= 0 && ay >= 0 && ax < scale * kInputModeArtSide && ay < scale * kInputModeArtSide;
                // inArt must come first: it keeps negative or too large coordinates away from the
                // art's rows. Dividing by the scale maps each block of pixels back to its one
                // cell.
                const bool inked = inArt && InputModeArt(InputMode::Latin)[ay / scale][ax / scale] == '#';
                ASSERT_EQ(square[size_t(y) * glyph + x], inked ? ink : fill) << x << "," << y;
            }
    }
    // A glyph of 0, as InputModeBadgeFor gives when no badge fits, yields an empty square.
    EXPECT_TRUE(InputModeArtSquare(InputMode::Latin, 0, ink, fill).empty());
    // Nothing to draw: the fill alone.
    EXPECT_EQ(InputModeArtSquare(InputMode::None, 7, ink, fill), std::vector<uint32_t>(49, fill));
}

}  // namespace
