// Pictures of an input method's mode as the indicator gets them, read back pixel by pixel: the
// character alone in text view at every side, the flag with its badge in flag view, the fallback
// when no installed font has the character, both under the Caps Lock mark, and the set kept.
// Under Wine the characters come from Debian's WenQuanYi Zen Hei (tools/deps.sh installs it);
// Windows' own faces can only be seen on Windows.
#include "render/input_mode_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "render/acronym_icon.h"
#include "render/caps_lock_icons.h"
#include "render/caps_lock_mark.h"
#include "render/flag_icon_sides.h"
#include "render/input_mode_badge.h"
#include "render/system_fonts.h"
#include "tests/support/host_path.h"
#include "tests/support/icon_picture.h"

namespace {

using testing_support::Picture;
using testing_support::Pixel;
using testing_support::ReadIcon;

// The order matters only for messages, but the count does matter: the tests expect one picture and
// one distinct badge per entry. InputMode::None is left out because it has no picture.
constexpr InputMode kModes[] = {InputMode::Latin,   InputMode::Hiragana, InputMode::Katakana,
                                InputMode::Chinese, InputMode::English,  InputMode::Hangul};
// The modes whose character has to be found in an installed font. Latin is missing because Face()
// gives no face for it.
constexpr InputMode kNativeModes[] = {InputMode::Hiragana, InputMode::Katakana, InputMode::Chinese,
                                      InputMode::English, InputMode::Hangul};

// Gives the language identifier that goes with a mode: 0x0411 is Japanese, 0x0804 Chinese
// (Simplified) and 0x0412 Korean. Latin falls to the default and is asked for as Japanese.
WORD LanguageOf(InputMode mode) {
    switch (mode) {
    case InputMode::Hiragana:
    case InputMode::Katakana: return 0x0411;
    case InputMode::Chinese:
    case InputMode::English: return 0x0804;
    case InputMode::Hangul: return 0x0412;
    default: return 0x0411;
    }
}

// A system without any font that has the characters.
MarkFontLookup NoFonts() {
    // One face is installed and it has glyphs for ASCII only, so a search for a kana, Chinese or
    // Korean character comes back empty while Latin letters are still found.
    return MarkFontLookup{[] { return std::vector<std::wstring>{L"Tahoma"}; }, nullptr,
                          [](const std::wstring&, char16_t ch) { return ch < 0x80; }};
}

// The limits start reversed, so the first differing pixel sets all four. They are inclusive, which
// makes the width maxX - minX + 1, and they mean nothing while count is 0.
struct Ink {
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1, count = 0;
};
// Pixels that differ from `background`.
Ink InkOf(const Picture& p, Pixel background) {
    Ink ink;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (!(p.At(x, y) == background)) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
    return ink;
}

TEST(InputModeIcons, UnderWineTheCharactersComeFromAnInstalledFontThatHasThem) {
    CInputModeIcons icons;
    for (InputMode mode : kNativeModes) {
        SCOPED_TRACE(int(mode));
        const std::optional<std::wstring>& face = icons.Face(mode, LanguageOf(mode));
        ASSERT_TRUE(face) << "no font with the character: is fonts-wqy-zenhei installed?";
        EXPECT_EQ(*face, L"WenQuanYi Zen Hei");
    }
    EXPECT_FALSE(icons.Face(InputMode::Latin, 0x0411));  // the acronym's font

    // The system's answers: a face by name, and a glyph of its own, not a substitute's.
    const MarkFontLookup system = SystemMarkFonts();
    // The lookup has to say no to an unknown name, although Windows font creation would quietly
    // hand out a substitute.
    EXPECT_TRUE(system.isInstalled(L"WenQuanYi Zen Hei"));
    EXPECT_FALSE(system.isInstalled(L"Orvane No Such Face"));
    EXPECT_TRUE(system.hasGlyph(L"WenQuanYi Zen Hei", u'\u30AB'));
    EXPECT_TRUE(system.hasGlyph(L"Tahoma", u'A'));
    // Tahoma lacks this katakana character. Drawing it may still work through a linked font, so
    // the lookup must not take that for a glyph of Tahoma's own.
    EXPECT_FALSE(system.hasGlyph(L"Tahoma", u'\u30AB'));
    const std::vector<std::wstring> faces = system.installedFaces();
    EXPECT_NE(std::find(faces.begin(), faces.end(), L"WenQuanYi Zen Hei"), faces.end());
}

TEST(InputModeIcons, TextPicturesOfEveryModeAtEverySideFillTheSquareAndDifferByMode) {
    CInputModeIcons icons;
    // A second set shares no pictures with the first, so equal pixels show that drawing gives the
    // same result each time.
    CInputModeIcons again;
    const Pixel white{255, 255, 255, 255};
    for (int side : {16, 24, 32, 48}) {
        std::vector<std::vector<Pixel>> seen;
        for (InputMode mode : kModes) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", " << side << " px");
            const HICON icon = icons.Text(mode, LanguageOf(mode), side, RGB(0, 0, 0), 0xFFFFFFFF);
            ASSERT_TRUE(icon);
            const Picture p = ReadIcon(icon);
            ASSERT_EQ(p.width, side);
            ASSERT_EQ(p.height, side);
            for (const Pixel& px : p.pixels) {
                // The background is opaque, so every pixel must be too.
                ASSERT_EQ(px.a, 255);
                // Equal channels also rule out subpixel smoothing, which would leave coloured
                // edges.
                ASSERT_TRUE(px.r == px.g && px.g == px.b);  // black on white stays grey
            }
            const Ink ink = InkOf(p, white);
            // A low bar against blank or nearly blank pictures: more than 32 pixels of ink at side
            // 16.
            EXPECT_GT(ink.count, side * 2);
            if (mode != InputMode::Latin) {
                // The outline's longer side fills 95 % in whole pixels, centred.
                const int longer = std::max(ink.maxX - ink.minX + 1, ink.maxY - ink.minY + 1);
                // At side 24, 24 * 0.95 is cut to 22, so the longer side may measure 21 to 23
                // pixels.
                EXPECT_GE(longer, int(side * 0.95) - 1);
                EXPECT_LE(longer, int(side * 0.95) + 1);
                // The added 1 turns inclusive pixel numbers into edges. Ink from 1 to 14 at side
                // 16 has its centre at (1 + 14 + 1) / 2 = 8, exactly the middle.
                EXPECT_NEAR((ink.minX + ink.maxX + 1) / 2.0, side / 2.0, 1.0);
                EXPECT_NEAR((ink.minY + ink.maxY + 1) / 2.0, side / 2.0, 1.0);
            }
            // Asked again: the same picture; drawn again elsewhere: the same pixels.
            EXPECT_EQ(icons.Text(mode, LanguageOf(mode), side, RGB(0, 0, 0), 0xFFFFFFFF), icon);
            EXPECT_EQ(ReadIcon(again.Text(mode, LanguageOf(mode), side, RGB(0, 0, 0), 0xFFFFFFFF)).pixels, p.pixels);
            seen.push_back(p.pixels);
        }
        // Every mode its own picture: native apart from Latin, hiragana apart from katakana.
        for (size_t i = 0; i < seen.size(); ++i)
            for (size_t j = i + 1; j < seen.size(); ++j) {
                int differing = 0;
                for (size_t k = 0; k < seen[i].size(); ++k) differing += !(seen[i][k] == seen[j][k]);
                // More pixels than one row holds must differ, so a few smoothed edge pixels do not
                // count as a separate picture.
                EXPECT_GT(differing, side) << "modes " << int(kModes[i]) << " and " << int(kModes[j]) << ", " << side;
            }
    }
    // One picture is kept for each pair of side and mode, and asking twice adds none: 4 sides
    // times 6 modes make 24.
    EXPECT_EQ(icons.TextCount(), 4u * 6u);
}

TEST(InputModeIcons, LatinIsTheAcronymAAndTextPicturesTakeTheAcronymsColours) {
    CInputModeIcons icons;
    for (int side : {16, 24}) {
        // The acronym icon belongs to the test and is freed here, while the handles from Text()
        // stay with the set and must not be destroyed by the caller.
        UniqueHicon acronym = CreateAcronymIcon(L"A", side, RGB(200, 0, 0), 0x00FFFFFF);
        EXPECT_EQ(ReadIcon(icons.Text(InputMode::Latin, 0x0411, side, RGB(200, 0, 0), 0x00FFFFFF)).pixels,
                  ReadIcon(acronym.get()).pixels);
    }
    // See-through background: nothing beside the character, the character in the text colour.
    const Picture p = ReadIcon(icons.Text(InputMode::Chinese, 0x0804, 24, RGB(200, 0, 0), 0x00FFFFFF));
    int full = 0;
    for (const Pixel& px : p.pixels) {
        if (px.a == 0) {
            // Fully transparent pixels must have zero colour as well. White left over from the
            // background value 0x00FFFFFF would fail.
            EXPECT_EQ(px, (Pixel{0, 0, 0, 0}));
        } else if (px.a == 255) {
            // Partly covered edge pixels fall through both branches and are not checked.
            EXPECT_EQ(px, (Pixel{0, 0, 200, 255}));
            ++full;
        }
    }
    EXPECT_GT(full, 24);
    // A translucent background stays uniform around the character.
    const Picture translucent = ReadIcon(icons.Text(InputMode::Hangul, 0x0412, 24, RGB(0, 0, 0), 0x80336699));
    EXPECT_EQ(translucent.At(0, 0), (Pixel{0x33, 0x66, 0x99, 0x80}));
}

TEST(InputModeIcons, NewColoursDropEveryPictureHeld) {
    CInputModeIcons icons;
    const IconMap flags = LoadFlagIconsAtSide({{0x0411, L"JPN"}}, testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\",
                                              16, GetModuleHandleW(nullptr));
    icons.Text(InputMode::Hiragana, 0x0411, 16, RGB(0, 0, 0), 0xFFFFFFFF);
    // FlagTwin takes no colours of its own. It uses those the set last received, here from the
    // Text() call before it.
    icons.FlagTwin(FindIcon(flags, 0x0411), InputMode::Hiragana, 0x0411);
    EXPECT_EQ(icons.TextCount(), 1u);
    EXPECT_EQ(icons.TwinCount(), 1u);
    // Equal colours must not count as a change, or each request would throw the twins away.
    icons.Text(InputMode::Hiragana, 0x0411, 16, RGB(0, 0, 0), 0xFFFFFFFF);  // the same colours
    EXPECT_EQ(icons.TwinCount(), 1u);
    const HICON blue = icons.Text(InputMode::Hiragana, 0x0411, 16, RGB(0, 0, 255), 0xFFFFFFFF);
    // The black picture is gone and the count of 1 is the blue one just made. The twin goes too,
    // since its badge was drawn in the old colours.
    EXPECT_EQ(icons.TextCount(), 1u);
    EXPECT_EQ(icons.TwinCount(), 0u);
    bool anyBlue = false;
    // Blue alone proves nothing, as the white background has it at 255 too. Low red picks out
    // pixels that the character covers almost wholly.
    for (const Pixel& px : ReadIcon(blue).pixels) anyBlue |= px.b == 255 && px.r < 64;
    EXPECT_TRUE(anyBlue);
}

TEST(InputModeIcons, WithoutAFontThatHasTheCharacterTheLayoutsPictureStands) {
    CInputModeIcons icons(NoFonts());
    for (InputMode mode : kNativeModes) {
        SCOPED_TRACE(int(mode));
        EXPECT_FALSE(icons.Face(mode, LanguageOf(mode)));
        // A null handle, not a box or a blank square, tells the caller to use the layout's own
        // picture.
        for (int side : {16, 24, 32, 48}) EXPECT_EQ(icons.Text(mode, LanguageOf(mode), side, 0, 0xFFFFFFFF), nullptr);
    }
    // Latin needs no face from the lookup, so it still gets its picture.
    EXPECT_TRUE(icons.Text(InputMode::Latin, 0x0411, 16, 0, 0xFFFFFFFF));
    EXPECT_EQ(icons.Text(InputMode::None, 0x0411, 16, 0, 0xFFFFFFFF), nullptr);
    EXPECT_FALSE(CreateInputModeIcon(InputMode::Hiragana, L"", 16, 0, 0xFFFFFFFF));
}

// `twin` is `flag` with `mode`'s badge: outside the badge pixel for pixel the flag, the badge
// whole opaque pixels with its ring where it meets the flag, and the character square as
// `expected` has it when given.
void ExpectBadgedTwin(const Picture& flag, const Picture& twin, uint32_t fill,
                      const std::vector<uint32_t>* expectedSquare) {
    // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(twin.color);
    ASSERT_EQ(twin.width, flag.width);
    const int side = flag.width;
    const InputModeBadge badge = InputModeBadgeFor(side);
    // The badge is a square in the top right corner: columns from left to the icon's edge, rows
    // from 0 to badge.Side() - 1.
    const int left = side - badge.Side();
    // The ring colour follows from the fill by the same rule the Caps Lock mark uses.
    const uint32_t ring = CapsLockMarkRingColour(fill);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Pixel got = twin.At(x, y);
            if (x < left || y >= badge.Side()) {
                ASSERT_EQ(got, flag.At(x, y)) << "outside the badge at " << x << "," << y;
                continue;
            }
            ASSERT_EQ(got.a, 255) << x << "," << y;
            const uint32_t rgb = (uint32_t(got.r) << 16) | (got.g << 8) | got.b;
            // The ring runs down the left and along the bottom only, because the badge's top and
            // right sides lie on the icon's edge.
            if (x < left + badge.ring || y >= badge.Side() - badge.ring) {
                ASSERT_EQ(rgb, ring) << "ring at " << x << "," << y;
                continue;
            }
            // Coordinates inside the character square. Outside it, but within the ring, lies the
            // margin of plain fill.
            const int gx = x - badge.GlyphLeft(side), gy = y - badge.GlyphTop();
            if (gx < 0 || gy < 0 || gx >= badge.glyph || gy >= badge.glyph) {
                ASSERT_EQ(rgb, fill) << "margin at " << x << "," << y;
            } else if (expectedSquare) {
                // Both sides are packed as alpha, red, green, blue from the top byte down. Without
                // expectedSquare the character's own pixels go unchecked, as a font draws them.
                ASSERT_EQ(0xFF000000u | rgb, (*expectedSquare)[size_t(gy) * badge.glyph + gx]) << x << "," << y;
            }
        }
}

// Cuts out just the character square, row by row, leaving out ring and margin, which are the same
// for all modes and would say nothing about a difference.
std::vector<uint32_t> GlyphSquareOf(const Picture& twin) {
    const InputModeBadge badge = InputModeBadgeFor(twin.width);
    std::vector<uint32_t> square;
    for (int y = 0; y < badge.glyph; ++y)
        for (int x = 0; x < badge.glyph; ++x) {
            const Pixel px = twin.At(badge.GlyphLeft(twin.width) + x, badge.GlyphTop() + y);
            square.push_back((uint32_t(px.a) << 24) | (uint32_t(px.r) << 16) | (px.g << 8) | px.b);
        }
    return square;
}

TEST(InputModeIcons, FlagTwinsKeepTheFlagAndCarryTheModesBadgeAtEverySide) {
    struct Colours {
        DWORD text, background;
        // The fill is the background without its alpha and in red, green, blue order, so
        // 0xFF800000 becomes 0x000080. The second case has alpha 0 and still expects an opaque
        // black badge.
        uint32_t fill;
    };
    for (const Colours& colours : {Colours{RGB(0, 0, 0), 0xFFFFFFFF, 0xFFFFFF}, Colours{RGB(255, 255, 255), 0, 0x000000},
                                   Colours{RGB(255, 255, 0), 0xFF800000, 0x000080}}) {
        CInputModeIcons icons;
        CInputModeIcons withoutFonts(NoFonts());
        // The colours have to be set before the first FlagTwin, which has no parameters for them.
        icons.SetColours(colours.text, colours.background);
        withoutFonts.SetColours(colours.text, colours.background);
        // A COLORREF keeps red in its lowest byte while the drawn square has blue there, so the
        // channels are swapped: RGB(255, 255, 0) becomes 0xFFFF00.
        const uint32_t ink = (GetRValue(colours.text) << 16) | (GetGValue(colours.text) << 8) | GetBValue(colours.text);
        for (int side : {16, 20, 24, 32, 36, 48}) {
            const IconMap flags = LoadFlagIconsAtSide({{0x0411, L"JPN"}, {0x0412, L"KOR"}},
                                                      testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\", side,
                                                      GetModuleHandleW(nullptr));
            const HICON flag = FindIcon(flags, 0x0411);
            ASSERT_TRUE(flag);
            const Picture plain = ReadIcon(flag);
            const InputModeBadge badge = InputModeBadgeFor(side);
            // Holds one entry per distinct character square, so two modes that look alike leave it
            // smaller than kModes.
            std::set<std::vector<uint32_t>> squares;
            for (InputMode mode : kModes) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", " << side << " px, fill " << std::hex
                                                << colours.fill);
                // All modes are put on the same flag, so twins can differ only by their badges.
                const HICON twin = icons.FlagTwin(flag, mode, LanguageOf(mode));
                ASSERT_TRUE(twin);
                const Picture marked = ReadIcon(twin);
                const std::vector<uint32_t> art = InputModeArtSquare(mode, badge.glyph, ink, colours.fill);
                // Where the badge is large enough to take its character from a font, the drawn
                // square does not apply and only the frame around it is checked.
                ASSERT_NO_FATAL_FAILURE(ExpectBadgedTwin(plain, marked, colours.fill, badge.fontGlyph ? nullptr : &art));
                squares.insert(GlyphSquareOf(marked));
                // The flag itself is untouched; the same twin again; the same pixels made anew.
                EXPECT_EQ(ReadIcon(flag).pixels, plain.pixels);
                EXPECT_EQ(icons.FlagTwin(flag, mode, LanguageOf(mode)), twin);
                // Made without the set and owned by the test. Equal pixels confirm which face the
                // set chose for the mode.
                UniqueHicon anew = CreateInputModeFlagTwin(flag, mode, mode == InputMode::Latin ? kLatinMarkFace
                                                                                                : L"WenQuanYi Zen Hei",
                                                           colours.text, colours.background);
                EXPECT_EQ(ReadIcon(anew.get()).pixels, marked.pixels);
                // No font with the character: the hand-drawn mark at every side.
                const HICON fallback = withoutFonts.FlagTwin(flag, mode, LanguageOf(mode));
                // NoFonts withholds only characters beyond ASCII, so Latin is not held to the
                // drawn mark.
                if (mode != InputMode::Latin) {
                    ASSERT_NO_FATAL_FAILURE(ExpectBadgedTwin(plain, ReadIcon(fallback), colours.fill, &art));
                }
            }
            // Each mode's badge differs from every other's.
            EXPECT_EQ(squares.size(), std::size(kModes));
        }
    }
}

TEST(InputModeIcons, TheCapsLockMarkGoesOnTopOfEitherPictureAndMeetsNoBadge) {
    CInputModeIcons icons;
    for (int side : {16, 24, 32, 48}) {
        SCOPED_TRACE(side);
        const IconMap flags = LoadFlagIconsAtSide({{0x0412, L"KOR"}}, testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\",
                                                  side, GetModuleHandleW(nullptr));
        // The list is evaluated from left to right: Text() sets the colours first, and FlagTwin
        // then draws with them. The other way round, a change of colours could drop the twin
        // before it is read.
        for (HICON picture : {icons.Text(InputMode::Katakana, 0x0411, side, RGB(0, 0, 0), 0xFFFFFFFF),
                              icons.FlagTwin(FindIcon(flags, 0x0412), InputMode::Hangul, 0x0412)}) {
            ASSERT_TRUE(picture);
            const Picture plain = ReadIcon(picture);
            UniqueHicon marked = CreateCapsLockMarkedIcon(picture, RGB(0, 0, 0));
            ASSERT_TRUE(marked);
            const Picture both = ReadIcon(marked.get());
            const int top = side - CapsLockMarkBandFor(side).Height();
            // The badge must end at or above the first row of the Caps Lock band, or the mark
            // would cover part of it.
            ASSERT_GE(top, InputModeBadgeFor(side).Side());
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    if (y < top) {
                        ASSERT_EQ(both.At(x, y), plain.At(x, y)) << x << "," << y;
                    } else {
                        // Inside the band only opacity is checked. The mark's colours are not this
                        // test's concern.
                        ASSERT_EQ(both.At(x, y).a, 255) << x << "," << y;
                    }
                }
        }
    }
}

TEST(InputModeIcons, TwinsAreKeptWhileTheirPicturesAreInUse) {
    // The map must live as long as the test, since its flag handles are what the set knows the
    // twins by.
    const IconMap flags = LoadFlagIconsAtSide({{0x0411, L"JPN"}, {0x0804, L"CHS"}},
                                              testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\", 16,
                                              GetModuleHandleW(nullptr));
    const HICON japan = FindIcon(flags, 0x0411), china = FindIcon(flags, 0x0804);
    CInputModeIcons icons;
    const HICON hiragana = icons.FlagTwin(japan, InputMode::Hiragana, 0x0411);
    const HICON latin = icons.FlagTwin(japan, InputMode::Latin, 0x0411);
    const HICON chinese = icons.FlagTwin(china, InputMode::Chinese, 0x0804);
    ASSERT_TRUE(hiragana && latin && chinese);
    // The same flag in two modes gives two twins, so three requests make three entries.
    EXPECT_NE(hiragana, latin);
    EXPECT_EQ(icons.TwinCount(), 3u);
    EXPECT_EQ(icons.SourceOf(chinese), china);
    // A flag is not a twin and has no source. This is how a caller can tell the two kinds of
    // handle apart.
    EXPECT_EQ(icons.SourceOf(china), nullptr);
    EXPECT_EQ(icons.FlagTwin(nullptr, InputMode::Chinese), nullptr);
    EXPECT_EQ(icons.FlagTwin(china, InputMode::None), nullptr);

    // In use: the Chinese flag, and by its own handle the hiragana twin (which the tray borrows).
    icons.KeepOnly({china, nullptr, hiragana});
    EXPECT_EQ(icons.TwinCount(), 2u);
    // The same handle comes back, so the kept twin was not drawn again.
    EXPECT_EQ(icons.FlagTwin(china, InputMode::Chinese, 0x0804), chinese);
    EXPECT_EQ(icons.SourceOf(hiragana), japan);
    // The dropped handle serves only as a value to look up here and must not be drawn any more.
    EXPECT_EQ(icons.SourceOf(latin), nullptr);
}

}  // namespace
