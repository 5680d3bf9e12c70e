// Acronym icons read back pixel by pixel, as the indicator and the tray get them.
#include "render/acronym_icon.h"
#include "render/acronym_icon_maps.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/icon_picture.h"

using namespace testing_support;

namespace {

Picture Draw(const wchar_t* acronym, bool large, DWORD text, DWORD background) {
    UniqueHicon icon = CreateAcronymIcon(acronym, large, text, background);
    EXPECT_TRUE(icon);
    return ReadIcon(icon.get());
}

// Pixels the letters touch, on a transparent background.
struct Ink {
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1, count = 0;
};
Ink InkOf(const Picture& p) {
    Ink ink;
    for (int y = 0; y < p.width; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y).a > 0) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
    return ink;
}

class AcronymIcon : public ::testing::TestWithParam<bool> {
protected:
    bool Large() const { return GetParam(); }
    int Size() const { return Large() ? 24 : 16; }
};

TEST_P(AcronymIcon, DefaultsAreBlackLettersOnOpaqueWhite) {
    Picture p = Draw(L"EN", Large(), 0x00000000, 0xFFFFFFFF);
    ASSERT_EQ(p.width, Size());
    ASSERT_EQ(p.height, Size());
    int dark = 0;
    for (const Pixel& px : p.pixels) {
        EXPECT_EQ(px.a, 255);
        EXPECT_TRUE(px.r == px.g && px.g == px.b);  // black over white stays grey
        dark += px.r < 128;
    }
    EXPECT_GT(dark, Size() * 2);
    EXPECT_EQ(p.At(0, 0), (Pixel{255, 255, 255, 255}));
}

TEST_P(AcronymIcon, TransparentBackgroundLeavesAlphaZeroBesideTheLetters) {
    Picture p = Draw(L"RU", Large(), 0x000000FF, 0x00FFFFFF);
    Ink ink = InkOf(p);
    EXPECT_GT(ink.count, Size() * 2);
    EXPECT_LT(ink.count, Size() * Size() * 3 / 4);
    for (const Pixel& px : p.pixels) {
        if (px.a == 0) {
            EXPECT_EQ(px, (Pixel{0, 0, 0, 0}));
        } else if (px.a == 255) {
            EXPECT_EQ(px, (Pixel{0, 0, 255, 255}));  // fully covered: the text colour
        }
    }
}

TEST_P(AcronymIcon, TranslucentBackgroundIsUniform) {
    Picture p = Draw(L"DE", Large(), 0x00000000, 0x80336699);
    int background = 0;
    for (const Pixel& px : p.pixels) {
        if (px == Pixel{0x33, 0x66, 0x99, 0x80}) {
            ++background;
        } else {
            EXPECT_GT(px.a, 0x80);  // letters only add cover
        }
    }
    EXPECT_GT(background, Size() * Size() / 2);
}

TEST_P(AcronymIcon, TextColourHighByteHasNoEffect) {
    Picture plain = Draw(L"FR", Large(), 0x00123456, 0xFF000000);
    Picture high = Draw(L"FR", Large(), 0xAB123456, 0xFF000000);
    EXPECT_EQ(plain.pixels, high.pixels);
}

TEST_P(AcronymIcon, LettersFillNinetyFivePercentAndAreCentred) {
    struct Case {
        const wchar_t* acronym;
        bool widthLimits;  // a wide pair is fitted by its advances, a narrow letter by its height
    } cases[] = {{L"EN", true}, {L"WW", true}, {L"I", false}, {L"l", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.acronym[0]) << " size " << Size());
        Ink ink = InkOf(Draw(c.acronym, Large(), 0, 0x00FFFFFF));
        ASSERT_GT(ink.count, 0);
        int inkWidth = ink.maxX - ink.minX + 1, inkHeight = ink.maxY - ink.minY + 1;
        double fill = 0.95 * Size();
        EXPECT_LE(inkWidth, fill + 1.5);
        EXPECT_LE(inkHeight, fill + 1.5);
        if (!c.widthLimits) {
            EXPECT_GE(inkHeight, fill - 1.5);
        }
        // Centred within a pixel (the run of advances horizontally, the outline vertically).
        EXPECT_NEAR((ink.minX + ink.maxX + 1) / 2.0, Size() / 2.0, c.widthLimits ? 1.5 : 1.0);
        EXPECT_NEAR((ink.minY + ink.maxY + 1) / 2.0, Size() / 2.0, 1.0);
    }
}

TEST_P(AcronymIcon, EmptyAcronymIsOnlyTheBackground) {
    Picture opaque = Draw(L"", Large(), 0, 0xFF0000FF);
    for (const Pixel& px : opaque.pixels) EXPECT_EQ(px, (Pixel{0, 0, 255, 255}));
    Picture clear = Draw(L"", Large(), 0, 0x000000FF);
    for (const Pixel& px : clear.pixels) EXPECT_EQ(px, (Pixel{0, 0, 0, 0}));
}

TEST_P(AcronymIcon, DrawnOverAnythingTheTransparentBackgroundShowsWhatIsBelow) {
    // Drawn as the tray draws it: an icon with no alpha anywhere goes through its mask, which
    // must not paint a black square.
    const Pixel green{30, 200, 10, 255};
    for (const wchar_t* acronym : {L"", L"EN"}) {
        SCOPED_TRACE(testing::Message() << "acronym \"" << acronym << "\"");
        UniqueHicon icon = CreateAcronymIcon(acronym, Large(), 0x000000FF, 0x00FFFFFF);
        ASSERT_TRUE(icon);
        const Picture alpha = ReadIcon(icon.get());
        const Picture drawn = DrawnOver(icon.get(), Size(), green);
        ASSERT_EQ(drawn.width, Size());
        int red = 0;
        for (int y = 0; y < Size(); ++y)
            for (int x = 0; x < Size(); ++x) {
                const Pixel& px = drawn.At(x, y);
                if (alpha.At(x, y).a == 0) {
                    EXPECT_TRUE(px.r == green.r && px.g == green.g && px.b == green.b) << x << "," << y;
                }
                red += px.r > 128 && px.g < 128;
            }
        if (*acronym) {
            EXPECT_GT(red, Size());
        }
    }
    // An opaque background still covers what is below.
    UniqueHicon opaque = CreateAcronymIcon(L"", Large(), 0, 0xFFFFFFFF);
    for (const Pixel& px : DrawnOver(opaque.get(), Size(), green).pixels)
        EXPECT_TRUE(px.r == 255 && px.g == 255 && px.b == 255);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AcronymIcon, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("Large") : std::string("Small"); });

TEST(AcronymIconSizes, SmallAndLargeAreDrawnEachAtItsOwnSize) {
    Ink small = InkOf(Draw(L"EN", false, 0, 0));
    Ink large = InkOf(Draw(L"EN", true, 0, 0));
    // Not a scaled copy: each fills its own square the same way.
    EXPECT_NEAR((small.maxX - small.minX + 1) / 16.0, (large.maxX - large.minX + 1) / 24.0, 0.1);
    EXPECT_GT(large.count, small.count * 3 / 2);
}

// The sides of scaled displays (20/30 at 125 %, 24/36 at 150 %, 32/48 at 200 %): drawn at the
// side, never a smaller picture enlarged, and the same pixels whether the icon is drawn alone or
// with the font of a whole set.
TEST(AcronymIconSizes, EverySideIsDrawnForItselfAndASetSharesOneFontWithoutChangingAPixel) {
    const LayoutNames names{{0x0407, L"DEU"}, {0x0409, L"ENU"}, {0x0419, L"RUS"}, {0x0422, L"UKR"},
                            {0x0408, L"ELL"}, {0x0415, L"W"}, {0x040C, L""}};
    const Ink reference = InkOf(Draw(L"EN", true, 0, 0));
    for (int side : {16, 20, 24, 30, 36, 48}) {
        SCOPED_TRACE(testing::Message() << side << " px");
        const IconMap set = DrawAcronymIcons(names, side, 0x00102030, 0xFFE0F0FF);
        ASSERT_EQ(set.size(), names.size());
        for (const auto& [key, name] : names) {
            const Picture alone = ReadIcon(CreateAcronymIcon(AcronymOf(name), side, 0x00102030, 0xFFE0F0FF).get());
            const Picture inSet = ReadIcon(set.at(key).get());
            ASSERT_EQ(inSet.width, side);
            EXPECT_EQ(inSet.pixels, alone.pixels) << "language " << std::hex << key;
        }
        // Each fills its own square the way the 24 pixel icon fills its own: not a smaller
        // picture in a corner.
        const Ink ink = InkOf(ReadIcon(CreateAcronymIcon(L"EN", side, 0, 0).get()));
        EXPECT_LE(ink.maxX - ink.minX + 1, 0.95 * side + 1.5);
        EXPECT_NEAR((ink.maxX - ink.minX + 1) / double(side), (reference.maxX - reference.minX + 1) / 24.0, 0.1);
    }
}

}  // namespace
