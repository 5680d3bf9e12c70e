// The settings dialog's conversions between its controls and the settings values.
#include "ui/settings_choices.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(TransparencyPercent, ShowsTheComplementOfTheOpacityTruncated) {
    struct Case {
        int position, percent;
    };
    const Case cases[] = {
        {25, 90},   // 90.196...
        {100, 60},  // 60.784...
        {128, 49},  // 49.803...: truncated, not rounded
        {254, 0},   // 0.392...
        {255, 0},
        {26, 89},   // 89.803...
    };
    for (const Case& c : cases) EXPECT_EQ(TransparencyPercent(c.position, 255), c.percent) << c.position;
}

TEST(PositionRadios, EachPositionHasOneRadioAndOtherValuesNone) {
    struct Case {
        int position;
        int radio;
    };
    const Case cases[] = {
        {4, IDC_POS_TOP_LEFT}, {1, IDC_POS_TOP_RIGHT},   {3, IDC_POS_LEFT},
        {0, IDC_POS_RIGHT},    {5, IDC_POS_BOTTOM_LEFT}, {2, IDC_POS_BOTTOM_RIGHT},
    };
    for (const Case& c : cases) EXPECT_EQ(PositionRadioOf(c.position), c.radio) << c.position;
    for (int outside : {-1, 6, 7, 1022}) EXPECT_EQ(PositionRadioOf(outside), std::nullopt) << outside;

    std::set<int> ids, positions;
    for (const PositionRadio& radio : kPositionRadios) ids.insert(radio.id), positions.insert(radio.position);
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(positions.size(), 6u);
    // The preview looks at the left column first, top to bottom, then the right one.
    EXPECT_EQ(kPositionRadios.front().id, IDC_POS_TOP_LEFT);
    EXPECT_EQ(kPositionRadios[3].id, IDC_POS_TOP_RIGHT);
}

TEST(LargeCaretFontHeight, GrowsBySixUnitsWhateverTheSign) {
    struct Case {
        long height, larger;
    };
    const Case cases[] = {{-11, -17}, {-1, -7}, {0, -6}, {1, 7}, {13, 19}};
    for (const Case& c : cases) EXPECT_EQ(LargeCaretFontHeight(c.height), c.larger) << c.height;
}

TEST(LargeCaretFontHeight, GrowsByTheScaledAmountOnScaledDisplays) {
    // The dialog's font at 150 % and 200 % (-16 and -22 pixels), grown by 6 scaled to 9 and 12.
    EXPECT_EQ(LargeCaretFontHeight(-16, 9), -25);
    EXPECT_EQ(LargeCaretFontHeight(-22, 12), -34);
    EXPECT_EQ(LargeCaretFontHeight(20, 12), 32);
    EXPECT_EQ(LargeCaretFontHeight(-11, kCaretFontGrowth), LargeCaretFontHeight(-11));
}

TEST(SampleCaretShift, KeepsCaretAndPreviewInsideTheBandBottomFirst) {
    struct Case {
        int top, bottom, shift;
    };
    // The band reaches from 100 to 150.
    const Case cases[] = {
        {100, 150, 0},   // fits exactly
        {110, 140, 0},
        {120, 158, -8},  // below: up
        {90, 130, 10},   // above: down
        {90, 148, 2},    // above, and the way down is short
        {90, 160, -10},  // taller than the band: clear of what is below
    };
    for (const Case& c : cases) EXPECT_EQ(SampleCaretShift(c.top, c.bottom, 100, 150), c.shift) << c.top << "-" << c.bottom;
}

// Each radio and list item stands for one stored value and is found again from it; values no
// control stands for fall to the caret's radio and to no item.
TEST(ShowChoices, EveryStoredValueFindsItsControlBack) {
    for (const ShowAtRadio& radio : kShowAtRadios) EXPECT_EQ(ShowAtRadioOf(radio.showAt), radio.id);
    EXPECT_EQ(ShowAtRadioOf(3), IDC_SHOW_AT_CARET);
    EXPECT_EQ(ShowAtRadioOf(-1), IDC_SHOW_AT_CARET);
    for (size_t i = 0; i < kShowForItems.size(); ++i) EXPECT_EQ(ShowForItemOf(kShowForItems[i].ms), int(i));
    EXPECT_EQ(kShowForItems[0].ms, 0) << "the first item is the default, always";
    EXPECT_EQ(ShowForItemOf(2000), std::nullopt);
    EXPECT_EQ(ShowForItemOf(-1), std::nullopt);
}

}  // namespace
