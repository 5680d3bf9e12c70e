// The text icon of each installed layout: its label and colours, and which icon a layout value
// finds, also for two layouts of one language.
#include "render/text_looks.h"

#include <gtest/gtest.h>

#include "render/acronym_icon.h"
#include "render/acronym_icon_maps.h"
#include "tests/support/icon_picture.h"

using testing_support::Picture;
using testing_support::ReadIcon;

namespace {

constexpr LayoutId kUs = 0x04090409, kDvorak = 0xF0020409, kUkUs = 0x04090809, kRussian = 0x04190419;
const LayoutNames kNames{{0x0409, L"ENU"}, {0x0809, L"ENG"}, {0x0419, L"RUS"}};

TEST(TextLooks, EachLayoutShowsItsLabelAndColoursElseItsLanguagesAcronymInTheCommonOnes) {
    const std::vector<LayoutId> installed{kUs, kDvorak, kRussian, 0x04220422};
    const LayoutLooks looks{{kDvorak, {L"DV", 0x000000FF, std::nullopt}},
                            {kRussian, {L"", std::nullopt, 0xFF00FF00}},
                            {0x04230423, {L"BY", 0x00FF0000, std::nullopt}}};  // not installed: no icon
    EXPECT_EQ(BuildTextLooks(installed, kNames, looks, 0x00102030, 0xFFFFFFFF),
              (TextLooks{{kUs, {L"EN", 0x00102030, 0xFFFFFFFF}},
                         {kDvorak, {L"DV", 0x000000FF, 0xFFFFFFFF}},
                         {kRussian, {L"RU", 0x00102030, 0xFF00FF00}},
                         {0x04220422, {L"", 0x00102030, 0xFFFFFFFF}}}));
}

TEST(TextLooks, ALayoutValueFindsItsOwnKeyElseItsLanguagesLayout) {
    const TextLooks keys{{kUs, {}}, {kDvorak, {}}, {kUkUs, {}}, {0xF0010419, {}}};
    const struct {
        UINT_PTR value;
        std::optional<LayoutId> key;
    } cases[] = {
        {kUs, kUs},
        {kDvorak, kDvorak},
        {kUkUs, kUkUs},
        {0x0409, kUs},              // a bare language id, as before the first poll
        {0xF0030409, kUs},          // a layout of the language loaded later
        {0x0809, kUkUs},            // no 0x08090809: the lowest of the language
        {0x0419, 0xF0010419},
        {0x0422, std::nullopt},
        {0xFFFFFFFF04090409, kUs},  // only the low 32 bits count
    };
    for (const auto& c : cases) EXPECT_EQ(KeyForLayout(keys, c.value), c.key) << std::hex << c.value;
}

TEST(TextLooks, TwoLayoutsOfOneLanguageGetTheirOwnIconsAndACommonLookIsTodaysIcon) {
    const std::vector<LayoutId> installed{kUs, kDvorak};
    const LayoutLooks looks{{kDvorak, {L"DV", RGB(200, 0, 0), 0xFF00C000}}};
    for (int side : {16, 24, 36}) {
        SCOPED_TRACE(testing::Message() << side << " px");
        const IconMap icons = DrawTextIcons(BuildTextLooks(installed, kNames, looks, 0, 0xFFFFFFFF), side);
        const HICON us = FindLayoutIcon(icons, kUs), dvorak = FindLayoutIcon(icons, kDvorak);
        ASSERT_TRUE(us && dvorak);
        const Picture usPicture = ReadIcon(us), dvorakPicture = ReadIcon(dvorak);
        // The layout without a look of its own: pixel for pixel what the language's icon was.
        const IconMap languages = DrawAcronymIcons(kNames, side, 0, 0xFFFFFFFF);
        EXPECT_EQ(usPicture.pixels, ReadIcon(FindIcon(languages, 0x0409)).pixels);
        EXPECT_EQ(dvorakPicture.pixels,
                  ReadIcon(CreateAcronymIcon(L"DV", side, RGB(200, 0, 0), 0xFF00C000).get()).pixels);
        EXPECT_NE(usPicture.pixels, dvorakPicture.pixels);
        // The Dvorak icon's corner is its own green, the US one's the common white.
        EXPECT_EQ(dvorakPicture.At(0, 0), (testing_support::Pixel{0x00, 0xC0, 0x00, 0xFF}));
        EXPECT_EQ(usPicture.At(0, 0), (testing_support::Pixel{0xFF, 0xFF, 0xFF, 0xFF}));
    }
}

}  // namespace
