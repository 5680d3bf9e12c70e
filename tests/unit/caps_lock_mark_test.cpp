// The Caps Lock mark drawn into a picture: a bar in whole pixels along the bottom, framed by a
// contrasting ring, growing with the picture, and nothing of the picture above it touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/caps_lock_mark.h"

namespace {

// A picture whose every pixel differs, see-through ones included, so that a stray write shows.
std::vector<uint32_t> Pattern(int side) {
    std::vector<uint32_t> pixels(size_t(side) * side);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) & (i % 3 ? 0xFFFFFFFF : 0x00FFFFFF);
    return pixels;
}

TEST(CapsLockMarkTest, TheBandGrowsWithThePictureInWholePixels) {
    struct Case {
        int side, ring, bar;
    };
    for (const Case& c : {Case{16, 1, 2}, {20, 1, 2}, {24, 1, 3}, {30, 1, 3}, {32, 1, 4}, {36, 1, 4}, {40, 1, 5},
                          {48, 2, 6}, {64, 2, 8}}) {
        SCOPED_TRACE(c.side);
        const CapsLockMarkBand band = CapsLockMarkBandFor(c.side);
        EXPECT_EQ(band.ring, c.ring);
        EXPECT_EQ(band.bar, c.bar);
        // The letters keep most of the picture.
        EXPECT_LE(band.Height() * 4, c.side);
    }
}

TEST(CapsLockMarkTest, TheRingStandsOutFromTheBar) {
    for (const auto& [bar, ring] : {std::pair<uint32_t, uint32_t>{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000},
                                    {0x000080, 0xFFFFFF}, {0xFFFF00, 0x000000}, {0x00FF00, 0x000000},
                                    {0xFF0000, 0xFFFFFF}}) {
        SCOPED_TRACE(testing::Message() << std::hex << bar);
        EXPECT_EQ(CapsLockMarkRingColour(bar), ring);
    }
}

TEST(CapsLockMarkTest, TheMarkIsAnOpaqueFramedBarAndTheRestIsUntouched) {
    for (int side : {16, 20, 24, 30, 36, 48}) {
        for (uint32_t colour : {0x000000u, 0xFFFFFFu, 0x1E90FFu}) {
            SCOPED_TRACE(testing::Message() << side << " px, bar " << std::hex << colour);
            const std::vector<uint32_t> before = Pattern(side);
            std::vector<uint32_t> marked = before;
            DrawCapsLockMark(marked, side, colour | 0x12000000);  // the top byte is ignored
            const CapsLockMarkBand band = CapsLockMarkBandFor(side);
            const uint32_t bar = 0xFF000000 | colour;
            const uint32_t ring = 0xFF000000 | CapsLockMarkRingColour(colour);
            const int top = side - band.Height();
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const size_t i = size_t(y) * side + x;
                    if (y < top) {
                        ASSERT_EQ(marked[i], before[i]) << x << "," << y;
                        continue;
                    }
                    const bool inBar = y >= top + band.ring && y < side - band.ring && x >= band.ring &&
                                       x < side - band.ring;
                    ASSERT_EQ(marked[i], inBar ? bar : ring) << x << "," << y;
                }
        }
    }
}

TEST(CapsLockMarkTest, PicturesTooSmallOrShortAreLeftAlone) {
    for (int side : {0, 1, 3}) {
        SCOPED_TRACE(side);
        std::vector<uint32_t> pixels = Pattern(side);
        const std::vector<uint32_t> before = pixels;
        DrawCapsLockMark(pixels, side, 0);
        EXPECT_EQ(pixels, before);
    }
    // A buffer that does not hold side x side pixels is not written past its end.
    std::vector<uint32_t> shortBuffer(16 * 15, 0x11223344);
    DrawCapsLockMark(shortBuffer, 16, 0);
    EXPECT_EQ(shortBuffer, std::vector<uint32_t>(16 * 15, 0x11223344));
}

}  // namespace
