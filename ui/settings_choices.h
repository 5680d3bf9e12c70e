#pragma once
// The settings dialog's small conversions between what its controls show and the settings
// values, in plain C++ so that they build and are tested without <windows.h>.
#include <array>
#include <cstdint>
#include <optional>

#include "res/resource.h"
#include "settings/show_settings.h"

struct PositionRadio {
    int id;        // the radio button
    int position;  // the m_eIconPosition value it stands for
};

// In the order in which the preview looks for the checked one.
inline constexpr std::array<PositionRadio, 6> kPositionRadios{{
    {IDC_POS_TOP_LEFT, 4},
    {IDC_POS_LEFT, 3},
    {IDC_POS_BOTTOM_LEFT, 5},
    {IDC_POS_TOP_RIGHT, 1},
    {IDC_POS_RIGHT, 0},
    {IDC_POS_BOTTOM_RIGHT, 2},
}};

// Where no radio is checked, Apply stores this position.
inline constexpr int kDefaultIconPosition = 2;

// The radio that stands for `position`; none for a value outside 0 to 5.
constexpr std::optional<int> PositionRadioOf(int position) {
    for (const PositionRadio& radio : kPositionRadios)
        if (radio.position == position) return radio.id;
    return std::nullopt;
}

// The label beside the opacity trackbar shows its complement, in whole percent truncated
// toward zero: 90 at 25, 60 at 100, 0 at 255.
constexpr int TransparencyPercent(int position, int rangeMax) {
    return static_cast<int>(100.0 - position * 100.0 / rangeMax);
}

// How far the sample caret moves down (negative: up) so that it and the preview beside it, which
// together reach from `top` to `bottom`, stay clear of the controls above `bandTop` and below
// `bandBottom`: 0 when they fit where they are. A band too narrow for both keeps the preview off
// the controls below.
constexpr int SampleCaretShift(int top, int bottom, int bandTop, int bandBottom) {
    if (bottom > bandBottom) return bandBottom - bottom;
    if (top < bandTop) return bottom + (bandTop - top) > bandBottom ? bandBottom - bottom : bandTop - top;
    return 0;
}

// How much larger the sample caret's font is than the dialog's on a 96-DPI display.
inline constexpr int kCaretFontGrowth = 6;

// The sample caret's font: `growth` units (6 at 96 DPI, that scaled for the dialog's DPI) larger
// than the dialog's, whichever sign the height has (negative heights are character heights,
// positive ones cell heights).
constexpr long LargeCaretFontHeight(long height, long growth = kCaretFontGrowth) {
    return height <= 0 ? height - growth : height + growth;
}

struct ShowAtRadio {
    int id;          // the radio button
    int32_t showAt;  // the m_nShowAt value it stands for
};

inline constexpr std::array<ShowAtRadio, 3> kShowAtRadios{{
    {IDC_SHOW_AT_CARET, kShowAtCaret},
    {IDC_SHOW_AT_CARET_ELSE_POINTER, kShowAtCaretElsePointer},
    {IDC_SHOW_AT_POINTER, kShowAtPointer},
}};

// The radio that stands for `showAt`; the caret's for a value no radio stands for.
constexpr int ShowAtRadioOf(int32_t showAt) {
    for (const ShowAtRadio& radio : kShowAtRadios)
        if (radio.showAt == showAt) return radio.id;
    return IDC_SHOW_AT_CARET;
}

struct ShowForItem {
    int textId;    // the item's text
    int32_t ms;    // the m_nShowForMs value it stands for
};

// The items of the "when" list, in their order.
inline constexpr std::array<ShowForItem, 5> kShowForItems{{
    {IDS_SHOW_FOR_ALWAYS, 0},
    {IDS_SHOW_FOR_1000, 1000},
    {IDS_SHOW_FOR_1500, 1500},
    {IDS_SHOW_FOR_3000, 3000},
    {IDS_SHOW_FOR_5000, 5000},
}};

// The item that stands for `ms`; none for a time the list does not offer (typed into the store by
// hand), which the dialog then keeps unless the user picks an item.
constexpr std::optional<int> ShowForItemOf(int32_t ms) {
    for (int i = 0; i < static_cast<int>(kShowForItems.size()); ++i)
        if (kShowForItems[static_cast<size_t>(i)].ms == ms) return i;
    return std::nullopt;
}
