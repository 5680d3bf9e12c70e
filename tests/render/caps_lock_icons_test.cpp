// Pictures with the Caps Lock mark as the indicator and the tray get them: every kind of picture
// (acronyms on a background or none, flags from the Icons folder, the question mark, an old icon
// without alpha) at every side, the mark exactly where it belongs and the rest of the picture as
// it was; and the set of twins kept while pictures are in use.
#include "render/caps_lock_icons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "render/acronym_icon.h"
#include "render/caps_lock_mark.h"
#include "render/flag_icon_sides.h"
#include "res/resource.h"
#include "tests/support/host_path.h"
#include "tests/support/icon_picture.h"

namespace {

using testing_support::Picture;
using testing_support::Pixel;
using testing_support::ReadIcon;

HINSTANCE Program() { return GetModuleHandleW(nullptr); }

// The pixel the mark puts at (x, y) of a `side` picture, or nothing above the band.
std::optional<Pixel> MarkPixel(int side, int x, int y, COLORREF barColour) {
    const CapsLockMarkBand band = CapsLockMarkBandFor(side);
    const int top = side - band.Height();
    if (y < top) return std::nullopt;
    const bool bar = y >= top + band.ring && y < side - band.ring && x >= band.ring && x < side - band.ring;
    const uint32_t rgb = (GetRValue(barColour) << 16) | (GetGValue(barColour) << 8) | GetBValue(barColour);
    const uint32_t c = bar ? rgb : CapsLockMarkRingColour(rgb);
    return Pixel{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 255};
}

// `marked` is `plain` with the mark: above the band pixel for pixel the same, the band exactly
// the mark.
void ExpectMarkedTwin(const Picture& plain, const Picture& marked, COLORREF barColour) {
    ASSERT_TRUE(marked.color);
    ASSERT_EQ(marked.width, plain.width);
    ASSERT_EQ(marked.height, plain.height);
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            const std::optional<Pixel> mark = MarkPixel(plain.width, x, y, barColour);
            ASSERT_EQ(marked.At(x, y), mark ? *mark : plain.At(x, y)) << "at " << x << "," << y;
        }
}

struct Source {
    std::string what;
    HICON icon;
};

TEST(CapsLockMarkedIcon, EveryKindOfPictureGetsTheMarkAtEverySide) {
    for (int side : {16, 20, 24, 30, 36, 48}) {
        UniqueHicon onWhite = CreateAcronymIcon(L"EN", side, RGB(0, 0, 0), 0xFFFFFFFF);
        UniqueHicon seeThrough = CreateAcronymIcon(L"RU", side, RGB(255, 255, 255), 0);
        const IconMap flags = LoadFlagIconsAtSide({{0x0409, L"ENU"}, {0x0419, L"NONE"}},
                                                  testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\", side, Program());
        for (const Source& source : {Source{"acronym on white", onWhite.get()},
                                     Source{"acronym without background", seeThrough.get()},
                                     Source{"flag", FindIcon(flags, 0x0409)},
                                     Source{"question mark", FindIcon(flags, 0x0419)}}) {
            for (COLORREF colour : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 30, 30)}) {
                SCOPED_TRACE(testing::Message() << source.what << ", " << side << " px, bar " << std::hex << colour);
                ASSERT_TRUE(source.icon);
                const Picture plain = ReadIcon(source.icon);
                UniqueHicon marked = CreateCapsLockMarkedIcon(source.icon, colour);
                ASSERT_TRUE(marked);
                ASSERT_NO_FATAL_FAILURE(ExpectMarkedTwin(plain, ReadIcon(marked.get()), colour));
                // The plain picture is still the plain one.
                EXPECT_EQ(ReadIcon(source.icon).pixels, plain.pixels);
                // Drawn over black and over white, as the tray and other programs draw it, the
                // band is the same opaque mark.
                const Picture overBlack = testing_support::DrawnOver(marked.get(), side, Pixel{0, 0, 0, 255});
                const Picture overWhite = testing_support::DrawnOver(marked.get(), side, Pixel{255, 255, 255, 255});
                const int top = side - CapsLockMarkBandFor(side).Height();
                for (int y = top; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        const Pixel a = overBlack.At(x, y), b = overWhite.At(x, y), m = *MarkPixel(side, x, y, colour);
                        ASSERT_TRUE(a.r == m.r && a.g == m.g && a.b == m.b && b.r == m.r && b.g == m.g && b.b == m.b)
                            << "at " << x << "," << y;
                    }
            }
        }
    }
}

// An icon as old .ico files hold them: colour without alpha, the shape in the mask.
UniqueHicon IconWithoutAlpha(int side) {
    std::vector<uint32_t> colour(size_t(side) * side, 0x00336699);
    // The mask's rows run from the top, 16-bit aligned; the left half is see-through.
    const int stride = ((side + 15) / 16) * 2;
    std::vector<BYTE> maskBits(size_t(stride) * side, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side / 2; ++x) maskBits[size_t(y) * stride + x / 8] |= BYTE(0x80 >> (x % 8));
    UniqueHbitmap mask(CreateBitmap(side, side, 1, 1, maskBits.data()));
    BITMAPINFO bmi = testing_support::TopDown32(side, side);
    void* bits = nullptr;
    UniqueHbitmap color(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!mask || !color || !bits) return {};
    std::memcpy(bits, colour.data(), colour.size() * 4);
    ICONINFO info{TRUE, 0, 0, mask.get(), color.get()};
    return UniqueHicon(CreateIconIndirect(&info));
}

TEST(CapsLockMarkedIcon, AnIconWithoutAlphaKeepsTheShapeOfItsMask) {
    const int side = 16;
    UniqueHicon plain = IconWithoutAlpha(side);
    ASSERT_TRUE(plain);
    UniqueHicon marked = CreateCapsLockMarkedIcon(plain.get(), RGB(0, 0, 0));
    ASSERT_TRUE(marked);
    const Picture p = ReadIcon(marked.get());
    ASSERT_EQ(p.width, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::optional<Pixel> mark = MarkPixel(side, x, y, RGB(0, 0, 0));
            const Pixel expected = mark ? *mark : x < side / 2 ? Pixel{0, 0, 0, 0} : Pixel{0x99, 0x66, 0x33, 255};
            ASSERT_EQ(p.At(x, y), expected) << "at " << x << "," << y;
        }
}

TEST(CapsLockMarkedIcon, NoPictureNoTwin) {
    EXPECT_FALSE(CreateCapsLockMarkedIcon(nullptr, 0));
    CCapsLockIcons icons;
    EXPECT_EQ(icons.Marked(nullptr), nullptr);
    EXPECT_EQ(icons.Count(), 0u);
}

TEST(CapsLockIcons, TwinsAreMadeOnceAndKeptWhileTheirPicturesAreInUse) {
    UniqueHicon en = CreateAcronymIcon(L"EN", 16, 0, 0xFFFFFFFF);
    UniqueHicon ru = CreateAcronymIcon(L"RU", 16, 0, 0xFFFFFFFF);
    UniqueHicon de = CreateAcronymIcon(L"DE", 24, 0, 0xFFFFFFFF);
    CCapsLockIcons icons;
    icons.SetColour(RGB(0, 0, 255));
    const HICON enMarked = icons.Marked(en.get());
    ASSERT_TRUE(enMarked);
    // Asked again (Caps Lock off and on again): the same twin, nothing drawn.
    EXPECT_EQ(icons.Marked(en.get()), enMarked);
    const HICON ruMarked = icons.Marked(ru.get());
    const HICON deMarked = icons.Marked(de.get());
    EXPECT_EQ(icons.Count(), 3u);
    EXPECT_EQ(icons.SourceOf(ruMarked), ru.get());
    EXPECT_EQ(icons.SourceOf(en.get()), nullptr);  // a plain picture is nobody's twin

    // In use: the pictures of RU and, by its own handle, the twin of DE (which the tray borrows).
    icons.KeepOnly({ru.get(), nullptr, deMarked});
    EXPECT_EQ(icons.Count(), 2u);
    EXPECT_EQ(icons.Marked(ru.get()), ruMarked);
    EXPECT_EQ(icons.SourceOf(deMarked), de.get());
    EXPECT_EQ(icons.SourceOf(enMarked), nullptr);

    // A new colour: every twin goes and the next ones have the new bar.
    icons.SetColour(RGB(255, 0, 0));
    EXPECT_EQ(icons.Count(), 0u);
    ASSERT_NO_FATAL_FAILURE(ExpectMarkedTwin(ReadIcon(en.get()), ReadIcon(icons.Marked(en.get())), RGB(255, 0, 0)));
}

}  // namespace
