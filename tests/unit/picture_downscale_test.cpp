// Shrinking flag pictures for sizes their files lack: averages by covered area, over
// premultiplied colour, keeping a flat picture flat and hard edges where they fall on whole
// pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/picture_downscale.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kClear = 0x00000000;

std::vector<uint32_t> Fill(int side, uint32_t pixel) { return std::vector<uint32_t>(size_t(side) * side, pixel); }

TEST(PictureDownscaleTest, FlatPicturesStayFlatAtEveryRatio) {
    for (const auto& [from, to] : {std::pair{64, 36}, {48, 30}, {48, 20}, {32, 20}, {24, 24}, {7, 3}}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        EXPECT_EQ(DownscaleSquare(Fill(from, 0xFF336699), from, to), Fill(to, 0xFF336699));
        EXPECT_EQ(DownscaleSquare(Fill(from, 0x80336699), from, to), Fill(to, 0x80336699));
    }
}

TEST(PictureDownscaleTest, HalvingAveragesEachBlockOfFour) {
    // Left half red, right half blue: the halves stay apart; a checkerboard of red and clear
    // becomes red at half alpha, not a darker red.
    std::vector<uint32_t> halves(16);
    std::vector<uint32_t> checker(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            halves[y * 4 + x] = x < 2 ? kRed : kBlue;
            checker[y * 4 + x] = (x + y) % 2 ? kRed : kClear;
        }
    EXPECT_EQ(DownscaleSquare(halves, 4, 2), (std::vector<uint32_t>{kRed, kBlue, kRed, kBlue}));
    EXPECT_EQ(DownscaleSquare(checker, 4, 2), Fill(2, 0x80FF0000));
}

TEST(PictureDownscaleTest, FractionalCoverageWeighsByArea) {
    // 3 pixels to 2: each target pixel covers one source pixel fully and half of the middle one.
    const std::vector<uint32_t> row{kRed, kBlue, kBlue, kRed, kBlue, kBlue, kRed, kBlue, kBlue};
    const std::vector<uint32_t> shrunk = DownscaleSquare(row, 3, 2);
    // 2/3 red and 1/3 blue on the left; 2/3 blue on the right.
    EXPECT_EQ(shrunk[0], 0xFFAA0055u);
    EXPECT_EQ(shrunk[1], 0xFF0000FFu);
    EXPECT_EQ(shrunk[2], 0xFFAA0055u);
}

TEST(PictureDownscaleTest, ATransparentBandKeepsItsShare) {
    // A 4:3 flag in a square with clear bands above and below, 48 to 36: the bands scale to
    // whole rows (6 of 48 to 4.5 of 36), so the edge row is half covered and fully red.
    std::vector<uint32_t> flag = Fill(48, kClear);
    for (int y = 6; y < 42; ++y)
        for (int x = 0; x < 48; ++x) flag[y * 48 + x] = kRed;
    const std::vector<uint32_t> shrunk = DownscaleSquare(flag, 48, 36);
    EXPECT_EQ(shrunk[3 * 36], kClear);
    EXPECT_EQ(shrunk[4 * 36], 0x80FF0000u);
    EXPECT_EQ(shrunk[5 * 36], kRed);
    EXPECT_EQ(shrunk[31 * 36], 0x80FF0000u);
    EXPECT_EQ(shrunk[32 * 36], kClear);
}

}  // namespace
